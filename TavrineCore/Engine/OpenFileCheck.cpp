#include "Engine/OpenFileCheck.h"

namespace tavrine::OpenFileCheck {

std::optional<bool> isOpen(const QString &)
{
    return std::nullopt;
}

} // namespace tavrine::OpenFileCheck

#include "Engine/ActivityAssertion.h"

namespace tavrine {

std::unique_ptr<Activity> SystemActivityAssertion::beginActivity(const QString &)
{
    return std::make_unique<Activity>();
}

} // namespace tavrine

/*
 * Records each requested change, refused ones included, before checking `failing`.
 */
#include "support/FakeLoginItem.h"

namespace tavrine::test {

Result<void, QString> FakeLoginItem::setEnabled(bool enabled)
{
    calls << enabled;
    if (failing)
        return failure(QStringLiteral("sem permissão"));
    return {};
}

} // namespace tavrine::test

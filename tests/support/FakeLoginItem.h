#pragma once

#include "Engine/LoginItem.h"

#include <QList>

namespace tavrine::test {

// A login item that records every change asked of it and refuses them while `failing`.
class FakeLoginItem final : public LoginItemControlling {
public:
    [[nodiscard]] Result<void, QString> setEnabled(bool enabled) override;

    QList<bool> calls;
    bool failing = false;
};

} // namespace tavrine::test

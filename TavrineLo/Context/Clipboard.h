#pragma once

#include <QString>

namespace tavrine {

// The desktop's clipboard, as the copy buttons use it: cleared, then one plain-text string.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void copyPlainText(const QString &text) = 0;
};

// The application's clipboard (QGuiApplication::clipboard()).
class SystemClipboard final : public Clipboard {
public:
    void copyPlainText(const QString &text) override;
};

} // namespace tavrine

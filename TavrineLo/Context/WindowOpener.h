#pragma once

#include <QString>

namespace tavrine {

// The identifiers of the application's windows.
namespace WindowId {
inline const QString main = QStringLiteral("main");
inline const QString titlePrompt = QStringLiteral("title-prompt");
} // namespace WindowId

// Opens and dismisses the application's windows by identifier (WindowId).
// Opening builds the window's content when it is closed and brings it to the front either way.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;
    virtual void openWindow(const QString &identifier) = 0;
    virtual void dismissWindow(const QString &identifier) = 0;
};

} // namespace tavrine

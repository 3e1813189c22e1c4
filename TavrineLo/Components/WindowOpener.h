#pragma once

#include <QString>

namespace tavrine {

// Opens and dismisses the application's windows by identifier ("main", "title-prompt").
// Opening builds the window's content when it is closed and brings it to the front either way.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;
    virtual void openWindow(const QString &identifier) = 0;
    virtual void dismissWindow(const QString &identifier) = 0;
};

} // namespace tavrine

#pragma once

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace tavrine::test {

// Where a screenshot named <name> is saved: <name>.png in $TAVRINE_SCREENSHOT_DIR, else in
// "screenshots" in the build folder ($TAVRINE_BUILD_DIR), else in the current folder (made
// when missing).
[[nodiscard]] QString screenshotPath(const QString &name);

// The items of a Qt Quick window (a screen test's view, or one of the application's own
// windows), found by objectName ("tlo.…") and pressed as a user would: mouse clicks, key
// presses and typing go to the window like real input.
class WindowDriver {
public:
    explicit WindowDriver(QQuickWindow *window) : m_window(window) {}

    [[nodiscard]] QQuickWindow *window() const { return m_window; }

    // Every object in the window (open popups and their content included) with that
    // objectName, in tree order; hidden ones too.
    [[nodiscard]] QList<QObject *> findAll(const QString &objectName) const;
    // The first item with that name that is visible in this window, or nullptr.
    [[nodiscard]] QQuickItem *shownItem(const QString &objectName) const;
    [[nodiscard]] bool isShown(const QString &objectName) const { return shownItem(objectName) != nullptr; }
    // The `text` of the first shown item with that name ("" when none is shown).
    [[nodiscard]] QString text(const QString &objectName) const;

    // A left click in the middle of the shown item; false when none is shown.
    bool click(const QString &objectName);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Character by character, as a keyboard types them (accents included).
    void typeText(const QString &text);

    // The window once it has drawn a frame of its own (a grab alone leaves out what only a
    // frame renders, such as a disabled button's layer), saved as <name>.png into
    // $TAVRINE_SCREENSHOT_DIR, else "screenshots" in the build folder ($TAVRINE_BUILD_DIR),
    // else the current folder. Returns the path.
    QString saveScreenshot(const QString &name);

private:
    QQuickWindow *m_window;
};

} // namespace tavrine::test

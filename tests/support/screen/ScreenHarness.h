#pragma once

#include "support/screen/RecordingFakes.h"

#include "Context/AppContext.h"
#include "Engine/MockScenario.h"
#include "Model/LocalDay.h"
#include "Presentation/TitlePromptRouter.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QQmlEngine;

namespace tavrine {
class MockEngine;
class TavrineEngine;
} // namespace tavrine

namespace tavrine::test {

// Builds a view of the application (a screen, the title prompt, the welcome flow) around an
// engine, with the application's context whose outside effects are recording fakes, in a
// window of its own; finds items by objectName ("tlo.…"), presses keys and buttons, and grabs
// the window. Needs a QGuiApplication, the application's QML plugins imported with
// Q_IMPORT_QML_PLUGIN in the test, and the fonts registered (FontRegistry) for true metrics.
//
// The engine may be any: a simulated engine in a scenario (simulatedEngine()), a TestEngine,
// or a live engine on a temporary home. It must outlive the harness.
class ScreenHarness {
public:
    // `fileChooser` replaces the recording fake, for a test that opens the real dialogs.
    explicit ScreenHarness(TavrineEngine &engine, bool isUITestRun = false, FileChooser *fileChooser = nullptr);
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness &) = delete;
    ScreenHarness &operator=(const ScreenHarness &) = delete;

    // A simulated engine in `scenario`, dated `today` (the current São Paulo day by default),
    // with no delay between its scripted steps unless one is given.
    [[nodiscard]] static std::unique_ptr<MockEngine> simulatedEngine(MockScenario scenario,
                                                                     std::optional<LocalDay> today = std::nullopt,
                                                                     std::chrono::milliseconds stepDelay = {});

    [[nodiscard]] TavrineEngine &engine() const { return m_engine; }
    [[nodiscard]] AppContext &context() { return *m_context; }
    [[nodiscard]] TitlePromptRouter &router() { return m_router; }
    RecordingAnnouncer announcer;
    RecordingClipboard clipboard;
    RecordingFileChooser fileChooser;
    RecordingWindowOpener windows;
    RecordingTitleNotifier notifier;
    // How many times the views asked the application to quit.
    int quitRequests = 0;

    // Loads `source` (a qrc URL such as "qrc:/qt/qml/Tavrine/Screens/TodayView.qml") as the
    // window's root item with `context` and `properties` set, sizes the window (`size`, or the
    // root's implicit size when empty), shows it and waits until it is exposed. False, with
    // the QML errors printed, when it cannot be built.
    [[nodiscard]] bool load(const QUrl &source, const QVariantMap &properties = {}, QSize size = {});
    // The same for a file of a module by name: load("Tavrine.Screens", "TodayView").
    [[nodiscard]] bool load(const QString &module, const QString &file, const QVariantMap &properties = {},
                            QSize size = {});

    [[nodiscard]] QQuickView &view() { return *m_view; }
    [[nodiscard]] QQuickItem *root() const;
    [[nodiscard]] QQmlEngine &qmlEngine() const;

    // The first object in the window (popups and their content included) with that
    // objectName, or nullptr. Items hidden by their parents count: check isVisible() yourself.
    [[nodiscard]] QObject *find(const QString &objectName) const;
    [[nodiscard]] QQuickItem *item(const QString &objectName) const;
    // Every object with that objectName, in tree order.
    [[nodiscard]] QList<QObject *> findAll(const QString &objectName) const;
    // Visible: the item exists, is visible and so are all its parents.
    [[nodiscard]] bool isShown(const QString &objectName) const;
    // The `text` property of the named object ("" when absent).
    [[nodiscard]] QString text(const QString &objectName) const;

    // A left click in the middle of the named item (which must be shown); false when it is
    // not there.
    bool click(const QString &objectName);
    // Gives the named item active focus.
    bool focus(const QString &objectName);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeText(const QString &text);

    // The window as drawn now.
    [[nodiscard]] QImage grab();
    // The window once it has drawn a frame, into <screenshot folder>/<name>.png; returns the
    // path (see WindowDriver::saveScreenshot).
    QString saveScreenshot(const QString &name);

private:
    TavrineEngine &m_engine;
    TitlePromptRouter m_router;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<QQmlEngine> m_qmlEngine;
    std::unique_ptr<QQuickView> m_view;
};

} // namespace tavrine::test

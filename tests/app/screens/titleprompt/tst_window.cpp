#include "App/AppWindows.h"
#include "App/EngineProvider.h"
#include "App/TavrineLoApp.h"
#include "Engine/TavrineEngine.h"

#include "support/FakeNotificationServer.h"
#include "support/PrivateBus.h"
#include "support/TempHome.h"
#include "support/screen/ScreenTestMain.h"
#include "support/screen/WindowDriver.h"

#include <QQuickItem>
#include <QTemporaryDir>

namespace tavrine::test {

namespace {

std::unique_ptr<TavrineLoApp> makeApp(const QStringList &arguments)
{
    return std::make_unique<TavrineLoApp>(arguments, EngineProvider::makeEngine(arguments));
}

// The title field has the keyboard focus.
bool fieldHasFocus(QQuickWindow *prompt)
{
    const QQuickItem *field = WindowDriver(prompt).shownItem(QStringLiteral("tlo.titlePrompt.field"));
    return field && field->hasActiveFocus();
}

void typeInto(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

} // namespace

// The title prompt inside the application: its floating window sized by the form, the
// coordinator at start, and a desktop notification (on a session bus of the test's own with a
// stand-in server) that brings the prompt back and is closed once the title is given.
class TestTitlePromptWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void floatsAndFollowsTheForm();
    void notificationRoundTrip();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<FakeNotificationServer> m_server;
};

void TestTitlePromptWindow::initTestCase()
{
    m_home = std::make_unique<TempHome>();
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->start(m_dir.path(), QStringLiteral("session")))
        QSKIP("dbus-daemon cannot run here");
    // Read when the application first reaches for the session bus, which is after this.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address());
    QVERIFY(m_bus->connect(QStringLiteral("server")).isConnected());
    m_server = std::make_unique<FakeNotificationServer>(QDBusConnection(QStringLiteral("server")));
    QVERIFY(m_server->start());
}

void TestTitlePromptWindow::cleanupTestCase()
{
    m_server.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("server"));
}

void TestTitlePromptWindow::floatsAndFollowsTheForm()
{
    // A scripted run: the window opens at start, nothing is posted.
    const auto app = makeApp(
        {QStringLiteral("TavrineLo"), QStringLiteral("-TLOScenario"), QStringLiteral("titlePending")});
    AppWindow *prompt = app->windows().window(AppWindows::titlePromptWindow);
    QVERIFY(prompt->flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(app->windows().window(AppWindows::mainWindow)->flags() & Qt::WindowStaysOnTopHint));

    app->start();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    QCOMPARE(prompt->rootObject()->objectName(), "tlo.titlePrompt");
    QTRY_COMPARE(prompt->width(), 440);
    prompt->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(prompt));
    QTRY_VERIFY(fieldHasFocus(prompt));

    // A refusal: the window stays and grows with the form.
    const int before = prompt->height();
    QTest::keyClick(prompt, Qt::Key_Return);
    QTRY_VERIFY(WindowDriver(prompt).isShown(QStringLiteral("tlo.titlePrompt.error")));
    QTRY_VERIFY(prompt->height() > before);
    QCOMPARE(prompt->height(), qCeil(prompt->rootObject()->height()));
    QVERIFY(prompt->isVisible());

    // Given: nothing else waits, so the window closes.
    typeInto(prompt, "Culto");
    QTest::keyClick(prompt, Qt::Key_Return);
    QTRY_VERIFY(!prompt->isVisible());
    QVERIFY(!app->engine().pendingTitle());
    QVERIFY(m_server->notifications.isEmpty());
}

void TestTitlePromptWindow::notificationRoundTrip()
{
    // Not a scripted run (the test host selects the simulated engine): notifications are on.
    const auto app = makeApp({QStringLiteral("TavrineLo")});
    AppWindow *prompt = app->windows().window(AppWindows::titlePromptWindow);
    const auto imported = app->engine().importFile(QUrl::fromLocalFile(QStringLiteral("/videos/culto.mp4")));
    QVERIFY(imported);

    app->start();
    QVERIFY(prompt->isVisible());
    QTRY_COMPARE(m_server->notifications.size(), 1);
    const uint id = m_server->notifications.first().id;
    QCOMPARE(m_server->notifications.first().summary, "Título da tavrine?");

    // Closed by hand, then the notification is activated: the prompt is back.
    app->windows().dismiss(AppWindows::titlePromptWindow);
    QVERIFY(!prompt->isVisible());
    m_server->invokeAction(id, QStringLiteral("default"));
    QTRY_VERIFY(prompt->isVisible());

    // The title is given: the notification is closed.
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    prompt->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(prompt));
    QTRY_VERIFY(fieldHasFocus(prompt));
    typeInto(prompt, "Culto");
    QTest::keyClick(prompt, Qt::Key_Return);
    QTRY_COMPARE(m_server->closeRequests, QList<uint>{id});
    QTRY_VERIFY(!prompt->isVisible());
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestTitlePromptWindow)
#include "tst_window.moc"

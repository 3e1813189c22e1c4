#include "Context/AppContext.h"
#include "TitlePrompt/TitleNotifier.h"
#include "TitlePrompt/TitlePromptCoordinator.h"

#include "support/FakeNotificationServer.h"
#include "support/PrivateBus.h"
#include "support/RecordingFixtures.h"
#include "support/TestEngine.h"
#include "support/screen/RecordingFakes.h"
#include "support/screen/ScreenTestMain.h"

#include "Presentation/TitlePromptRouter.h"

#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace tavrine::test {

namespace {

const LocalDay today = day(u"2025-03-12");
const QString serverConnection = QStringLiteral("titleprompt-server");
const QString clientConnection = QStringLiteral("titleprompt-client");
const QString otherConnection = QStringLiteral("titleprompt-other");

Recording waiting()
{
    return recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}, today);
}

} // namespace

// The desktop notifications against a stand-in notification server on a bus of the test's
// own: what is posted and how often, which notification a clear closes, the server's
// broadcasts, and what happens without a bus or in a scripted run.
class TestTitleNotifier : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void postsOncePerRecordingWithTheExactTexts();
    void clearClosesTheRightNotification();
    void clearBeforeTheIdArrives();
    void onlyItsOwnNotificationsCount();
    void withoutABusNothingAndNoError();
    void scriptedRunPostsNothing();

private:
    // Posts a fresh recording through `notifier` and waits until the server has it: every
    // call made before on the same connection has arrived by then.
    uint sync(TitleNotifier &notifier, const Recording &recording = waiting())
    {
        const qsizetype before = m_server->notifications.size();
        notifier.notify(recording);
        if (!QTest::qWaitFor([&] { return m_server->notifications.size() > before; }, 10000))
            return 0;
        return m_server->notifications.last().id;
    }
    std::unique_ptr<TitleNotifier> makeNotifier()
    {
        return std::make_unique<TitleNotifier>(QDBusConnection(clientConnection), [] { return today; });
    }

    QTemporaryDir m_dir;
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<FakeNotificationServer> m_server;
};

void TestTitleNotifier::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    if (!m_bus->start(m_dir.path(), QStringLiteral("session")))
        QSKIP("dbus-daemon cannot run here");
    QVERIFY(m_bus->connect(serverConnection).isConnected());
    QVERIFY(m_bus->connect(clientConnection).isConnected());
    QVERIFY(m_bus->connect(otherConnection).isConnected());
    m_server = std::make_unique<FakeNotificationServer>(QDBusConnection(serverConnection));
    QVERIFY(m_server->start());
}

void TestTitleNotifier::init()
{
    m_server->notifications.clear();
    m_server->closeRequests.clear();
    m_server->holdReplies = false;
}

void TestTitleNotifier::cleanupTestCase()
{
    m_server.reset();
    for (const QString &name : {serverConnection, clientConnection, otherConnection})
        QDBusConnection::disconnectFromBus(name);
}

void TestTitleNotifier::postsOncePerRecordingWithTheExactTexts()
{
    const auto notifier = makeNotifier();
    const Recording first = waiting();
    notifier->notify(first);
    notifier->notify(first);
    QTRY_COMPARE(m_server->notifications.size(), 1);

    const FakeNotificationServer::Notification &posted = m_server->notifications.first();
    QCOMPARE(posted.sender, QDBusConnection(clientConnection).baseService());
    QCOMPARE(posted.appName, "Tavrine Lo");
    QCOMPARE(posted.replacesId, 0u);
    QCOMPARE(posted.appIcon, QString());
    QCOMPARE(posted.summary, "Título da tavrine?");
    QCOMPARE(posted.body, "Gravação de hoje, às 09:00. Clique para informar o título.");
    QCOMPARE(posted.actions, (QStringList{"default", "Informar título"}));
    QCOMPARE(posted.hints, (QVariantMap{{"sound-name", "message-new-instant"}}));
    QCOMPARE(posted.expireTimeout, -1);

    // Another recording gets its own; the first is not announced again, not even after its
    // notification was removed.
    Recording yesterday = waiting();
    yesterday.day = today.adding(-1);
    notifier->notify(yesterday);
    QTRY_COMPARE(m_server->notifications.size(), 2);
    QCOMPARE(m_server->notifications.last().body, "Gravação de ontem, às 09:00. Clique para informar o título.");
    notifier->clear(first.id);
    notifier->notify(first);
    notifier->notify(yesterday);
    QVERIFY(sync(*notifier));
    QCOMPARE(m_server->notifications.size(), 3);
}

void TestTitleNotifier::clearClosesTheRightNotification()
{
    const auto notifier = makeNotifier();
    const Recording a = waiting();
    const Recording b = waiting();
    notifier->notify(a);
    notifier->notify(b);
    QTRY_COMPARE(m_server->notifications.size(), 2);
    const uint idB = m_server->notifications.at(1).id;
    // The ids have come back once a later call's answer has.
    QVERIFY(sync(*notifier));

    notifier->clear(b.id);
    QTRY_COMPARE(m_server->closeRequests, QList<uint>{idB});
    // Cleared once: a second clear asks nothing; an unknown recording neither.
    notifier->clear(b.id);
    notifier->clear(QUuid::createUuid());
    QVERIFY(sync(*notifier));
    QCOMPARE(m_server->closeRequests, QList<uint>{idB});
}

void TestTitleNotifier::clearBeforeTheIdArrives()
{
    const auto notifier = makeNotifier();
    const Recording slow = waiting();
    m_server->holdReplies = true;
    notifier->notify(slow);
    QTRY_COMPARE(m_server->notifications.size(), 1);
    notifier->clear(slow.id);

    m_server->holdReplies = false;
    // The other call is answered at once; the held one is not yet, so nothing is closed.
    QVERIFY(sync(*notifier));
    QVERIFY(m_server->closeRequests.isEmpty());

    m_server->releaseReplies();
    QTRY_COMPARE(m_server->closeRequests, QList<uint>{m_server->notifications.first().id});
}

void TestTitleNotifier::onlyItsOwnNotificationsCount()
{
    const auto notifier = makeNotifier();
    QSignalSpy prompts(notifier.get(), &TitleNotifier::promptRequested);
    const Recording mine = waiting();
    const uint ours = sync(*notifier, mine);
    QVERIFY(ours);
    QVERIFY(sync(*notifier)); // its id is known once a later answer has come

    // Another client's notification, activated: broadcast to everyone, ignored here.
    QDBusMessage call = QDBusMessage::createMethodCall(TitleNotifier::service, TitleNotifier::path,
                                                       TitleNotifier::interface, QStringLiteral("Notify"));
    call << QStringLiteral("Outro") << uint(0) << QString() << QStringLiteral("x") << QString() << QStringList()
         << QVariantMap() << int(-1);
    // Asynchronously: the server answers from this very thread.
    const QDBusPendingReply<uint> reply = QDBusConnection(otherConnection).asyncCall(call);
    QTRY_VERIFY(reply.isFinished());
    QVERIFY(reply.isValid());
    const uint theirs = reply.value();
    QVERIFY(theirs != ours);
    m_server->invokeAction(theirs, QStringLiteral("default"));
    // Ours, with another key: not the default action.
    m_server->invokeAction(ours, QStringLiteral("other"));
    // Ours: the prompt. The signals arrive in order, so the two before have been seen.
    m_server->invokeAction(ours, QStringLiteral("default"));
    QTRY_COMPARE(prompts.count(), 1);

    // Closed by the user: it leaves the map; a later activation of that id counts no more, and
    // clearing its recording closes nothing.
    const uint second = sync(*notifier);
    QVERIFY(sync(*notifier));
    m_server->close(ours, 2);
    m_server->invokeAction(ours, QStringLiteral("default"));
    m_server->invokeAction(second, QStringLiteral("default"));
    QTRY_COMPARE(prompts.count(), 2);
    notifier->clear(mine.id);
    QVERIFY(sync(*notifier));
    QVERIFY(m_server->closeRequests.isEmpty());
}

void TestTitleNotifier::withoutABusNothingAndNoError()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const QDBusConnection disconnected(QStringLiteral("titleprompt-nowhere"));
    QVERIFY(!disconnected.isConnected());
    TitleNotifier notifier(disconnected, [] { return today; });
    const Recording r = waiting();
    notifier.notify(r);
    notifier.clear(r.id);
    notifier.requestAuthorization();

    // The server heard nothing: a notifier on the bus is the first it hears from.
    const auto onTheBus = makeNotifier();
    QVERIFY(sync(*onTheBus));
    QCOMPARE(m_server->notifications.size(), 1);
    QVERIFY(m_server->closeRequests.isEmpty());
}

void TestTitleNotifier::scriptedRunPostsNothing()
{
    // The coordinator in a scripted run, over the real notifier: the window opens, the server
    // hears nothing.
    TestEngine engine(today);
    const Recording r = waiting();
    engine.setRecordings({r});
    TitlePromptRouter router;
    RecordingAnnouncer announcer;
    RecordingClipboard clipboard;
    RecordingFileChooser fileChooser;
    RecordingWindowOpener windows;
    const auto notifier = makeNotifier();
    AppContext context({.engine = &engine,
                        .router = &router,
                        .announcer = &announcer,
                        .clipboard = &clipboard,
                        .fileChooser = &fileChooser,
                        .windows = &windows,
                        .notifier = notifier.get(),
                        .quit = [] {},
                        .isUITestRun = true});
    TitlePromptCoordinator coordinator(context);
    coordinator.start();
    QCOMPARE(windows.opened, QStringList{"title-prompt"});
    QVERIFY(sync(*notifier));
    QCOMPARE(m_server->notifications.size(), 1);
    QVERIFY(m_server->notifications.first().id != 0);
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestTitleNotifier)
#include "tst_notifier.moc"

/*
 * Checks which change signals a MockEngine emits for each kind of change. A data-driven table
 * pairs a starting scenario with an action on the engine and the expected number of emissions of
 * each of five signals. Each row builds a fresh engine with no step delay, attaches a Spies set,
 * runs the action and compares the five counts in a fixed order. The rows fall into three groups:
 * whole-value setters, which notify only when the value differs; in-place commands, which notify
 * once per command even when nothing changes; and refused or read-only commands, which notify
 * nothing. A separate test checks that the new day can already be read from the engine when
 * todayChanged arrives.
 */
#include "Engine/MockEngine.h"
#include "support/RecordingFixtures.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using namespace tavrine;
using namespace tavrine::test;

using EngineAction = std::function<void(MockEngine &)>;
// Registering EngineAction as a metatype lets std::function values travel through a QTest data
// column; the next line does the same for the scenario enumeration.
Q_DECLARE_METATYPE(EngineAction)
Q_DECLARE_METATYPE(tavrine::MockScenario::Case)

namespace {

// How often each signal fired, in the order settings, model, recordings, isOnline, today.
using SignalCounts = QList<int>;

// One QSignalSpy per engine notification signal. Each is connected in the constructor, so only
// emissions after construction are counted.
struct Spies {
    explicit Spies(MockEngine &engine)
        : settings(&engine, &TavrineEngine::settingsChanged), model(&engine, &TavrineEngine::modelChanged),
          recordings(&engine, &TavrineEngine::recordingsChanged), isOnline(&engine, &TavrineEngine::isOnlineChanged),
          today(&engine, &TavrineEngine::todayChanged)
    {
    }
    // Returns the five counts in SignalCounts column order, so a row can state its expectation as
    // a literal such as {0, 12, 0, 0, 0}: twelve model changes and nothing else.
    [[nodiscard]] SignalCounts counts() const
    {
        // QSignalSpy::count returns a qsizetype; the casts match the int elements of SignalCounts.
        return {int(settings.count()), int(model.count()), int(recordings.count()), int(isOnline.count()),
                int(today.count())};
    }
    QSignalSpy settings, model, recordings, isOnline, today;
};

LocalDay fixedToday()
{
    // The "today: same day" row passes this same day, so setToday sees no difference and stays
    // silent.
    return day(u"2025-03-09");
}

// Actions that take this id run only on scenarios that hold at least one recording, because
// QList::first requires a non-empty list.
QUuid first(const MockEngine &engine)
{
    return engine.recordings().first().id;
}

} // namespace

class NotificationTest : public QObject {
    Q_OBJECT

private slots:
    void notificationRules_data();
    void notificationRules();
    void todayIsStoredBeforeItsSignal();
};

void NotificationTest::notificationRules_data()
{
    QTest::addColumn<MockScenario::Case>("scenario");
    QTest::addColumn<EngineAction>("action");
    QTest::addColumn<SignalCounts>("counts");

    // Each one-hot list names the single signal a row expects to fire exactly once.
    const SignalCounts none{0, 0, 0, 0, 0};
    const SignalCounts settings{1, 0, 0, 0, 0};
    const SignalCounts model{0, 1, 0, 0, 0};
    const SignalCounts recordings{0, 0, 1, 0, 0};
    const SignalCounts isOnline{0, 0, 0, 1, 0};
    const SignalCounts today{0, 0, 0, 0, 1};

    // Whole-value assignments notify only a difference.
    QTest::newRow("isOnline: same value")
        << MockScenario::idle << EngineAction([](MockEngine &e) { e.setIsOnline(true); }) << none;
    QTest::newRow("isOnline: other value")
        << MockScenario::idle << EngineAction([](MockEngine &e) { e.setIsOnline(false); }) << isOnline;
    QTest::newRow("today: same day") << MockScenario::idle
                                     << EngineAction([](MockEngine &e) { e.setToday(day(u"2025-03-09")); }) << none;
    QTest::newRow("today: other day") << MockScenario::idle
                                      << EngineAction([](MockEngine &e) { e.setToday(day(u"2025-03-10")); }) << today;
    // This equals the downloadingModel scenario's starting model, so nothing fires. The next row
    // differs by one received byte and does fire, which shows that the comparison covers every
    // field.
    QTest::newRow("model: same value") << MockScenario::downloadingModel << EngineAction([](MockEngine &e) {
        e.setModel(ModelState::Downloading{0.37, 212395242, 574041195});
    }) << none;
    QTest::newRow("model: other byte count") << MockScenario::downloadingModel << EngineAction([](MockEngine &e) {
        e.setModel(ModelState::Downloading{0.37, 212395243, 574041195});
    }) << model;
    QTest::newRow("model: other case") << MockScenario::idle
                                       << EngineAction([](MockEngine &e) { e.setModel(ModelState::Verifying{}); })
                                       << model;
    // A copy of the current settings compares equal, so the assignment notifies nothing.
    QTest::newRow("settings: equal value")
        << MockScenario::idle << EngineAction([](MockEngine &e) { e.setSettings(EngineSettings(e.settings())); })
        << none;
    QTest::newRow("settings: other value") << MockScenario::idle << EngineAction([](MockEngine &e) {
        EngineSettings s = e.settings();
        s.launchAtLogin = false;
        e.setSettings(s);
    }) << settings;
    QTest::newRow("recordings: equal list")
        << MockScenario::history
        << EngineAction([](MockEngine &e) { e.setRecordings(QList<Recording>(e.recordings())); }) << none;
    QTest::newRow("recordings: other list")
        << MockScenario::history << EngineAction([](MockEngine &e) { e.setRecordings({}); }) << recordings;
    // The step delay only spaces out download steps, and none of the five signals reports it.
    QTest::newRow("step delay is not observed")
        << MockScenario::idle << EngineAction([](MockEngine &e) { e.setStepDelay(1s); }) << none;

    // In-place changes always notify, once per command.
    QTest::newRow("updateSettings changing nothing")
        << MockScenario::idle << EngineAction([](MockEngine &e) { e.updateSettings([](EngineSettings &) {}); })
        << settings;
    QTest::newRow("updateSettings") << MockScenario::idle << EngineAction([](MockEngine &e) {
        e.updateSettings([](EngineSettings &s) { s.launchAtLogin = false; });
    }) << settings;
    QTest::newRow("ignore") << MockScenario::titlePending << EngineAction([](MockEngine &e) { e.ignore(first(e)); })
                            << recordings;
    // ignore notifies even when the recording is already ignored, as an in-place command.
    QTest::newRow("ignore an ignored recording")
        << MockScenario::ignored << EngineAction([](MockEngine &e) { e.ignore(first(e)); }) << recordings;
    QTest::newRow("retry a sending recording")
        << MockScenario::sending << EngineAction([](MockEngine &e) { e.retry(first(e)); }) << recordings;
    // A failing QVERIFY inside the action returns from the lambda only, so notificationRules still
    // goes on to compare the counts.
    QTest::newRow("submitTitle") << MockScenario::titlePendingTranscriptionDone << EngineAction([](MockEngine &e) {
        QVERIFY(e.submitTitle(u"Paz"_s, e.today(), first(e)).ok());
    }) << recordings;
    QTest::newRow("editTitle") << MockScenario::needsAttentionRejected << EngineAction([](MockEngine &e) {
        QVERIFY(e.editTitle(u"Paz"_s, e.today(), first(e)).ok());
    }) << recordings;
    // The only difference from the refused importFile row below is the file extension.
    QTest::newRow("importFile") << MockScenario::idle << EngineAction([](MockEngine &e) {
        QVERIFY(e.importFile(QUrl(u"file:///nao/existe/culto.wav"_s)).ok());
    }) << recordings;

    // Commands that do nothing, or only read, notify nothing.
    QTest::newRow("ignore an unknown id")
        << MockScenario::history << EngineAction([](MockEngine &e) { e.ignore(QUuid::createUuid()); }) << none;
    QTest::newRow("retry an unknown id") << MockScenario::history
                                         << EngineAction([](MockEngine &e) { e.retry(QUuid::createUuid()); }) << none;
    // An empty title is refused and leaves the recordings untouched, so no signal fires.
    QTest::newRow("refused submitTitle") << MockScenario::titlePending << EngineAction([](MockEngine &e) {
        QVERIFY(!e.submitTitle(QString(), e.today(), first(e)).ok());
    }) << none;
    QTest::newRow("refused editTitle") << MockScenario::sent << EngineAction([](MockEngine &e) {
        QVERIFY(!e.editTitle(u"Paz"_s, e.today(), first(e)).ok());
    }) << none;
    QTest::newRow("refused importFile") << MockScenario::idle << EngineAction([](MockEngine &e) {
        QVERIFY(!e.importFile(QUrl(u"file:///nao/existe/culto.txt"_s)).ok());
    }) << none;
    QTest::newRow("transcript and diagnostics") << MockScenario::sent << EngineAction([](MockEngine &e) {
        QVERIFY(e.transcript(first(e)).result().ok());
        QVERIFY(!e.diagnostics().isEmpty());
    }) << none;

    // Every step of a download is a whole-value assignment of a new value.
    QTest::newRow("download without pauses")
        << MockScenario::welcome << EngineAction([](MockEngine &e) { QVERIFY(e.downloadModel().isFinished()); })
        << SignalCounts{0, 12, 0, 0, 0};
    // With zero delay, downloadModel runs to completion before returning and publishes twelve
    // distinct model values: ten downloading steps, then verifying, then ready. This holds even
    // when the scenario starts Ready, because the first step already differs from Ready.
    QTest::newRow("download from ready") << MockScenario::idle
                                         << EngineAction([](MockEngine &e) { QVERIFY(e.downloadModel().isFinished()); })
                                         << SignalCounts{0, 12, 0, 0, 0};
}

void NotificationTest::notificationRules()
{
    QFETCH(MockScenario::Case, scenario);
    QFETCH(EngineAction, action);
    QFETCH(SignalCounts, counts);

    // A zero step delay lets a download finish inside action(). The spies are attached after
    // construction, so only emissions from the action itself are counted.
    MockEngine engine(scenario, fixedToday(), 0ms);
    Spies spies(engine);
    action(engine);
    QCOMPARE(spies.counts(), counts);
}

// Reading engine.today() inside the handler shows whether the new day is stored before the signal
// is emitted. A single entry also shows that the signal fired once.
void NotificationTest::todayIsStoredBeforeItsSignal()
{
    MockEngine engine(MockScenario::idle, fixedToday(), 0ms);
    QList<LocalDay> seen;
    connect(&engine, &TavrineEngine::todayChanged, this, [&] { seen.append(engine.today()); });
    engine.setToday(day(u"2025-03-10"));
    QCOMPARE(seen, QList<LocalDay>{day(u"2025-03-10")});
}

QTEST_GUILESS_MAIN(NotificationTest)
#include "tst_notifications.moc"

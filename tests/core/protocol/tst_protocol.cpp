/*
 * Tests the engine protocol as seen through TestEngine. It checks which of the five change signals
 * each setter or in-place change emits, and that state is already updated when a signal fires. It
 * also checks that properties are read-only with matching notify signals, and how the derived
 * queries status, pendingTitle, recording, isSetupComplete and suggestedAction pick their results.
 * Data-driven tests keep a table of actions or states in the _data slot and replay each row
 * against a freshly built engine, so no state passes between rows.
 */
#include "Engine/TavrineEngine.h"
#include "support/RecordingFixtures.h"
#include "support/TestEngine.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tavrine;
using namespace tavrine::test;

using EngineAction = std::function<void(TestEngine &)>;
// Registering the std::function type lets QTest keep lambdas in a data column and hand them back
// through QFETCH.
Q_DECLARE_METATYPE(EngineAction)

namespace {

// How often each of the five signals fired, in the order settings, model, recordings,
// isOnline, today.
using SignalCounts = QList<int>;

// One spy per change signal, attached when Spies is built, so only emissions after construction
// are counted; build it after the engine's setup.
struct Spies {
    explicit Spies(TestEngine &engine)
        : settings(&engine, &TavrineEngine::settingsChanged), model(&engine, &TavrineEngine::modelChanged),
          recordings(&engine, &TavrineEngine::recordingsChanged), isOnline(&engine, &TavrineEngine::isOnlineChanged),
          today(&engine, &TavrineEngine::todayChanged)
    {
    }
    [[nodiscard]] SignalCounts counts() const
    {
        // QSignalSpy::count returns a qsizetype, so each count is cast to int to fit SignalCounts.
        return {int(settings.count()), int(model.count()), int(recordings.count()), int(isOnline.count()),
                int(today.count())};
    }
    QSignalSpy settings, model, recordings, isOnline, today;
};

EngineSettings someSettings()
{
    return EngineSettings{QUrl::fromLocalFile(QStringLiteral("/srv/gravacoes/")), true,
                          EngineSettings::productionServerURL()};
}

// The default day matches the day every TestEngine in this file is built with.
Recording awaitingTitle(const LocalDay &on = day(u"2025-03-09"))
{
    return recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}, on);
}

Recording sent()
{
    return recording(TitleState::Provided{QStringLiteral("O BOM PASTOR")}, TranscriptionState::Done{},
                     SubmissionState::Sent{SubmissionResult::new_});
}

Recording transcribing()
{
    return recording(TitleState::Provided{QStringLiteral("O BOM PASTOR")}, TranscriptionState::Transcribing{0.3},
                     SubmissionState::Waiting{});
}

Recording titleRefused(const LocalDay &on)
{
    return recording(TitleState::Provided{QStringLiteral("O BOM PASTOR")}, TranscriptionState::Done{},
                     SubmissionState::NeedsAttention{
                         AttentionReason::Rejected{ServerRejection{422, QStringLiteral("invalid_title"), {}}}},
                     on);
}

} // namespace

class ProtocolTest : public QObject {
    Q_OBJECT

private slots:
    void notificationRules_data();
    void notificationRules();
    void stateIsAppliedBeforeTheSignal();
    void inPlaceChangeHitsTheFirstMatchOnly();
    void propertiesReadThroughTheMetaObject();
    void status_data();
    void status();
    void pendingTitleIsTheOldestAwaitingTitle();
    void recordingByIdTakesTheFirstMatch();
    void isSetupComplete_data();
    void isSetupComplete();
    void suggestedActionUsesTheEnginesToday();
    void engineStatusFromText();
};

void ProtocolTest::notificationRules_data()
{
    QTest::addColumn<EngineAction>("action");
    QTest::addColumn<SignalCounts>("expected");

    // Every row starts from an engine with someSettings(), the model downloading at 0.5 of
    // 10 bytes, one recording awaiting its title, online, today 2025-03-09.
    QTest::newRow("settings: equal value")
        << EngineAction([](TestEngine &e) { e.setSettings(someSettings()); }) << SignalCounts{0, 0, 0, 0, 0};
    // Clearing the folder makes the new value unequal to the stored one, so settingsChanged fires
    // exactly once.
    QTest::newRow("settings: different value") << EngineAction([](TestEngine &e) {
        auto s = someSettings();
        s.recordingsFolder.reset();
        e.setSettings(s);
    }) << SignalCounts{1, 0, 0, 0, 0};
    // An in-place change notifies even when the closure changes nothing: the value is not compared
    // afterwards.
    QTest::newRow("settings: changed in place, same value")
        << EngineAction([](TestEngine &e) { e.changeSettings([](EngineSettings &) {}); }) << SignalCounts{1, 0, 0, 0, 0};
    QTest::newRow("model: equal value") << EngineAction([](TestEngine &e) {
        e.setModel(ModelState::Downloading{0.5, 5, 10});
    }) << SignalCounts{0, 0, 0, 0, 0};
    // Equality covers more than progress: the same 0.5 with other byte counts still counts as a
    // change.
    QTest::newRow("model: same progress, other byte counts") << EngineAction([](TestEngine &e) {
        e.setModel(ModelState::Downloading{0.5, 6, 12});
    }) << SignalCounts{0, 1, 0, 0, 0};
    QTest::newRow("model: other case") << EngineAction([](TestEngine &e) { e.setModel(ModelState::Verifying{}); })
                                       << SignalCounts{0, 1, 0, 0, 0};
    // Copying element by element builds a separate list; the absence of a signal shows recordings
    // are compared by value, not by list identity.
    QTest::newRow("recordings: equal list, separate copy") << EngineAction([](TestEngine &e) {
        QList<Recording> copy;
        for (const Recording &r : e.recordings())
            copy.append(r);
        e.setRecordings(copy);
    }) << SignalCounts{0, 0, 0, 0, 0};
    QTest::newRow("recordings: one field differs") << EngineAction([](TestEngine &e) {
        QList<Recording> changed = e.recordings();
        changed[0].audioSeconds = 1834.0;
        e.setRecordings(changed);
    }) << SignalCounts{0, 0, 1, 0, 0};
    // Like changeSettings, a no-op changeRecording on a known id still emits once.
    QTest::newRow("recordings: changed in place, same value")
        << EngineAction([](TestEngine &e) { QVERIFY(e.changeRecording(e.recordings().at(0).id, [](Recording &) {})); })
        << SignalCounts{0, 0, 1, 0, 0};
    // An id that matches nothing makes changeRecording return false and emit nothing, even though
    // the closure would have changed a field.
    QTest::newRow("recordings: in-place change of an unknown id") << EngineAction([](TestEngine &e) {
        QVERIFY(!e.changeRecording(QUuid::createUuid(), [](Recording &r) { r.audioSeconds = 1.0; }));
    }) << SignalCounts{0, 0, 0, 0, 0};
    QTest::newRow("recordings: insertion")
        << EngineAction([](TestEngine &e) { e.insertRecording(sent()); }) << SignalCounts{0, 0, 1, 0, 0};
    QTest::newRow("isOnline: equal value")
        << EngineAction([](TestEngine &e) { e.setIsOnline(true); }) << SignalCounts{0, 0, 0, 0, 0};
    QTest::newRow("isOnline: different value")
        << EngineAction([](TestEngine &e) { e.setIsOnline(false); }) << SignalCounts{0, 0, 0, 1, 0};
}

void ProtocolTest::notificationRules()
{
    QFETCH(EngineAction, action);
    QFETCH(SignalCounts, expected);

    TestEngine engine(day(u"2025-03-09"));
    engine.setSettings(someSettings());
    engine.setModel(ModelState::Downloading{0.5, 5, 10});
    engine.setRecordings({awaitingTitle()});
    engine.setIsOnline(true);

    // The spies come after the setup, so the five setup calls above are not counted.
    Spies spies(engine);
    action(engine);
    QCOMPARE(spies.counts(), expected);
}

void ProtocolTest::stateIsAppliedBeforeTheSignal()
{
    // Observers read the getters from their slots: the value must already be the new one.
    TestEngine engine(day(u"2025-03-09"));
    const Recording first = awaitingTitle();
    const Recording second = sent();
    QList<QList<Recording>> seen;
    // The slot reads the getter, so each snapshot shows what the engine held at the moment of the
    // signal.
    connect(&engine, &TavrineEngine::recordingsChanged, this, [&] { seen.append(engine.recordings()); });
    QList<ModelState> models;
    connect(&engine, &TavrineEngine::modelChanged, this, [&] { models.append(engine.model()); });

    engine.setRecordings({first});
    engine.insertRecording(second);
    engine.changeRecording(first.id, [](Recording &r) { r.title = TitleState::Ignored{}; });
    engine.setModel(ModelState::Ready{});

    Recording ignored = first;
    ignored.title = TitleState::Ignored{};
    // The expected snapshots show that insertRecording puts the new recording first ({second,
    // first}), and that changeRecording keeps the changed recording in its place.
    QCOMPARE(seen, (QList<QList<Recording>>{{first}, {second, first}, {second, ignored}}));
    QCOMPARE(models, QList<ModelState>{ModelState::Ready{}});
}

void ProtocolTest::inPlaceChangeHitsTheFirstMatchOnly()
{
    TestEngine engine(day(u"2025-03-09"));
    const Recording original = awaitingTitle();
    engine.setRecordings({original, original});
    // Two entries share one id: only index 0 is changed, and index 1 must still equal the
    // original.
    QVERIFY(engine.changeRecording(original.id, [](Recording &r) { r.audioSeconds = 60.0; }));
    QCOMPARE(engine.recordings().at(0).audioSeconds, std::optional<double>(60.0));
    QCOMPARE(engine.recordings().at(1), original);
}

void ProtocolTest::propertiesReadThroughTheMetaObject()
{
    // What a binding sees: each property by name, and its notify signal.
    TestEngine engine(day(u"2025-03-09"));
    engine.setSettings(someSettings());
    engine.setModel(ModelState::Verifying{});
    const Recording r = awaitingTitle();
    engine.setRecordings({r});
    engine.setIsOnline(false);

    QCOMPARE(engine.property("settings").value<EngineSettings>(), someSettings());
    QCOMPARE(engine.property("model").value<ModelState>(), ModelState(ModelState::Verifying{}));
    QCOMPARE(engine.property("recordings").value<QList<Recording>>(), QList<Recording>{r});
    QCOMPARE(engine.property("isOnline").toBool(), false);
    QCOMPARE(engine.property("today").value<LocalDay>(), day(u"2025-03-09"));

    const QMetaObject *meta = engine.metaObject();
    // Every exposed property must have a notify signal named after it plus "Changed" (for example
    // isOnline and isOnlineChanged), and none may be writable; writes go only through the setters.
    for (const char *name : {"settings", "model", "recordings", "isOnline", "today"}) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        QVERIFY2(property.hasNotifySignal(), name);
        QCOMPARE(property.notifySignal().name(), QByteArray(name) + "Changed");
        QVERIFY2(!property.isWritable(), name);
    }
}

// The rows fix the precedence: attention (a title awaited, or a submission needing attention)
// beats working (model downloading or verifying, or a recording transcribing), which beats idle. A
// failed or missing model leaves the engine idle.
void ProtocolTest::status_data()
{
    QTest::addColumn<ModelState>("model");
    QTest::addColumn<QList<Recording>>("recordings");
    QTest::addColumn<EngineStatus>("expected");

    QTest::newRow("nothing, model ready") << ModelState(ModelState::Ready{}) << QList<Recording>{} << EngineStatus::idle;
    QTest::newRow("awaiting title beats transcribing")
        << ModelState(ModelState::Ready{}) << QList<Recording>{transcribing(), awaitingTitle()}
        << EngineStatus::attention;
    QTest::newRow("needs attention beats downloading")
        << ModelState(ModelState::Downloading{0.2, 1, 5}) << QList<Recording>{titleRefused(day(u"2025-03-09"))}
        << EngineStatus::attention;
    // Downloading at progress 0 with 0 bytes is still working: the case decides, not the progress.
    QTest::newRow("downloading at any progress, all sent")
        << ModelState(ModelState::Downloading{0, 0, 0}) << QList<Recording>{sent(), sent()} << EngineStatus::working;
    QTest::newRow("verifying") << ModelState(ModelState::Verifying{}) << QList<Recording>{} << EngineStatus::working;
    QTest::newRow("transcribing") << ModelState(ModelState::Ready{}) << QList<Recording>{sent(), transcribing()}
                                  << EngineStatus::working;
    QTest::newRow("model failed, all sent")
        << ModelState(ModelState::Failed{ModelFailure::network}) << QList<Recording>{sent()} << EngineStatus::idle;
    QTest::newRow("no model, all sent") << ModelState(ModelState::NotDownloaded{}) << QList<Recording>{sent()}
                                        << EngineStatus::idle;
    // A failed transcription and an ignored title raise neither attention nor work, so the status
    // stays idle.
    QTest::newRow("failed and ignored recordings count for nothing")
        << ModelState(ModelState::Ready{})
        << QList<Recording>{recording(TitleState::Pending{}, TranscriptionState::Failed{TranscriptionFailure::noAudio},
                                      SubmissionState::Waiting{}),
                            recording(TitleState::Ignored{}, TranscriptionState::Queued{}, SubmissionState::Waiting{})}
        << EngineStatus::idle;
}

void ProtocolTest::status()
{
    QFETCH(ModelState, model);
    QFETCH(QList<Recording>, recordings);
    QFETCH(EngineStatus, expected);

    TestEngine engine(day(u"2025-03-09"));
    engine.setModel(model);
    engine.setRecordings(recordings);
    QCOMPARE(engine.status(), expected);
}

void ProtocolTest::pendingTitleIsTheOldestAwaitingTitle()
{
    TestEngine engine(day(u"2025-03-09"));
    // With no recordings there is no pending title.
    QCOMPARE(engine.pendingTitle(), std::nullopt);

    const Recording newer = awaitingTitle();
    const Recording older = awaitingTitle();
    // Both awaiting entries share one day, so list position decides: the expected result is the
    // later of the two, read as the older one, consistent with insertRecording putting new
    // recordings first.
    engine.setRecordings({newer, sent(), transcribing(), older, sent()});
    QCOMPARE(engine.pendingTitle(), std::optional<Recording>(older));
}

void ProtocolTest::recordingByIdTakesTheFirstMatch()
{
    TestEngine engine(day(u"2025-03-09"));
    QCOMPARE(engine.recording(QUuid::createUuid()), std::nullopt);

    const Recording first = awaitingTitle();
    Recording sameId = sent();
    sameId.id = first.id;
    // sameId is later in the list and in another state; the lookup must return the earlier entry,
    // first.
    engine.setRecordings({transcribing(), first, sameId});
    QCOMPARE(engine.recording(first.id), std::optional<Recording>(first));
}

void ProtocolTest::isSetupComplete_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<ModelState>("model");
    QTest::addColumn<bool>("expected");

    QTest::newRow("folder, ready") << true << ModelState(ModelState::Ready{}) << true;
    QTest::newRow("folder, verifying") << true << ModelState(ModelState::Verifying{}) << false;
    QTest::newRow("folder, downloading") << true << ModelState(ModelState::Downloading{0.99, 99, 100}) << false;
    // Without a folder setup is incomplete even with the model ready; with a folder, only Ready
    // completes it.
    QTest::newRow("no folder, ready") << false << ModelState(ModelState::Ready{}) << false;
}

void ProtocolTest::isSetupComplete()
{
    QFETCH(bool, folder);
    QFETCH(ModelState, model);
    QFETCH(bool, expected);

    TestEngine engine(day(u"2025-03-09"));
    EngineSettings settings = someSettings();
    if (!folder)
        settings.recordingsFolder.reset();
    else // only presence counts: a folder that does not exist is still a chosen folder
        settings.recordingsFolder = QUrl::fromLocalFile(QStringLiteral("/nonexistent/folder"));
    engine.setSettings(settings);
    engine.setModel(model);
    QCOMPARE(engine.isSetupComplete(), expected);
}

void ProtocolTest::suggestedActionUsesTheEnginesToday()
{
    TestEngine engine(day(u"2025-03-09"));
    const Recording refused = titleRefused(day(u"2025-03-02"));
    const Recording modelMissing = recording(TitleState::Provided{QStringLiteral("A")},
                                             TranscriptionState::Failed{TranscriptionFailure::modelUnavailable},
                                             SubmissionState::Waiting{}, day(u"2025-01-01"));
    engine.setRecordings({refused, modelMissing});

    // An id that matches no recording gets noAction.
    QCOMPARE(engine.suggestedAction(QUuid::createUuid()), SuggestedAction::noAction);
    QCOMPARE(engine.suggestedAction(modelMissing.id), SuggestedAction::downloadModel);
    QCOMPARE(engine.suggestedAction(refused.id), SuggestedAction::fixTitle); // seven days back

    engine.setToday(day(u"2025-03-10")); // now eight days back
    QCOMPARE(engine.suggestedAction(refused.id), SuggestedAction::noAction);
    // The missing-model suggestion does not depend on today: its day, 2025-01-01, is far back and
    // it is still suggested on both days.
    QCOMPARE(engine.suggestedAction(modelMissing.id), SuggestedAction::downloadModel);
}

void ProtocolTest::engineStatusFromText()
{
    // Raw values match exactly and case-sensitively: "Idle" is rejected.
    QCOMPARE(fromRawValue<EngineStatus>(u"idle"), std::optional(EngineStatus::idle));
    QCOMPARE(fromRawValue<EngineStatus>(u"Idle"), std::nullopt);
    // allCases lists the cases in declaration order: idle, working, attention.
    QCOMPARE(allCases<EngineStatus>(), (std::array{EngineStatus::idle, EngineStatus::working, EngineStatus::attention}));
}

QTEST_GUILESS_MAIN(ProtocolTest)
#include "tst_protocol.moc"

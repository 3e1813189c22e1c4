#include "support/EngineRig.h"
#include "support/RecordingLookup.h"
#include "support/StateDescriptions.h"

#include <QDirIterator>

using namespace tavrine;
using namespace tavrine::test;

namespace {

const SubmissionState dayOutOfRange = SubmissionState::NeedsAttention{AttentionReason::DayOutOfRange{}};
const SubmissionState sentNew = SubmissionState::Sent{SubmissionResult::new_};

// Where a watch start in the future comes back to.
enum class Back { ToNewestDetection, ToStartOfToday, ToOldestAllowedDay };

// A titled, transcribed recording of `day`, its transcript stored, in the given submission state.
Recording readyToSend(EngineRig &rig, const LocalDay &day, SubmissionState submission, const QString &fileName)
{
    Recording r = recordingToday(rig, TitleState::Provided{QStringLiteral("O SEMEADOR")}, TranscriptionState::Done{},
                                 std::move(submission), fileName);
    r.day = day;
    rig.storeTranscript(r.id, FakeTranscriber::longPortugueseText());
    return r;
}

qsizetype linesStartingWith(const EngineRig &rig, const QString &start)
{
    const QStringList lines = rig.lines();
    return std::count_if(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.startsWith(start); });
}

} // namespace

// A wrong clock at the time of a local check must not end a delivery for good.
class ClockTest : public QObject {
    Q_OBJECT

private slots:
    // The clock was ahead when the queue looked, and is right again at this start: the
    // recording set aside as dayOutOfRange is sent, with its own submission id. One whose week
    // has really passed stays where it is.
    void dayAllowedAgainAtStartIsSent()
    {
        EngineRig rig;
        const Recording back = readyToSend(rig, rig.today(), dayOutOfRange, QStringLiteral("culto.mkv"));
        const Recording old = readyToSend(rig, rig.today().adding(-8), dayOutOfRange, QStringLiteral("antigo.mkv"));
        rig.storeHistory({back, old});

        rig.open().start();
        QTRY_COMPARE(rig.current(back.id).submission, sentNew);
        QCOMPARE(rig.sender.attempts.size(), 1);
        QCOMPARE(rig.sender.attempts[0].payload.submissionID, back.submissionID);
        QCOMPARE(rig.current(old.id).submission, dayOutOfRange);

        const QList<Recording> stored = rig.storedHistory();
        for (const Recording &r : stored)
            QCOMPARE(r.submission, r.id == back.id ? sentNew : dayOutOfRange);
        QCOMPARE(linesStartingWith(rig, QStringLiteral("INFO data válida de novo; envio retomado: culto.mkv")), 1);
    }

    // The computer's clock is three days behind at login, so a recording of the real today is
    // "after today" and the queue sets it aside; when the clock is put right, the engine's own
    // periodic check sees the new day and sends it, without a restart or a midnight.
    void clockBehindThenSetRightSends()
    {
        EngineRig rig;
        const QDateTime realNow = rig.clock->now();
        rig.clock = std::make_shared<ManualClock>(realNow.addDays(-3));
        const Recording r = readyToSend(rig, LocalDay::fromDate(realNow), SubmissionState::Waiting{},
                                        QStringLiteral("culto.mkv"));
        rig.storeHistory({r});

        rig.open().start();
        QTRY_COMPARE(rig.current(r.id).submission, dayOutOfRange);
        QCOMPARE(rig.sender.attempts.size(), 0);

        rig.clock->advance(std::chrono::days(3));
        QTRY_COMPARE(rig.current(r.id).submission, sentNew);
        QCOMPARE(rig.sender.attempts.size(), 1);
        QCOMPARE(rig.sender.attempts[0].payload.submissionID, r.submissionID);
        QCOMPARE(rig.storedHistory().constFirst().submission, sentNew);
    }

    // A clock put right while the engine runs, after it made the queue set a recording aside:
    // the next periodic check sends it, whether the check falls on another day than the one
    // before it (ten days ahead since the start) or on the same day (a machine that woke ten
    // days ahead, failed its retry on the local day check, and had its clock put right by the
    // network before the check).
    void clockPutRightWhileRunningSends_data()
    {
        QTest::addColumn<bool>("aheadAtStart");
        QTest::newRow("ahead since the start") << true;
        QTest::newRow("ahead and back within the day") << false;
    }

    void clockPutRightWhileRunningSends()
    {
        QFETCH(bool, aheadAtStart);
        EngineRig rig;
        const QDateTime realNow = rig.clock->now();
        const Recording r = readyToSend(rig, rig.today(), SubmissionState::Waiting{}, QStringLiteral("culto.mkv"));
        rig.storeHistory({r});
        std::chrono::seconds elapsed{0};
        if (aheadAtStart) {
            rig.clock->setTime(realNow.addDays(10));
            rig.open().start();
        } else {
            rig.sender.script = {SubmissionOutcome::Retry{RetryReason::offline}};
            rig.open().start();
            QTRY_VERIFY(rig.current(r.id).submission.is<SubmissionState::Retrying>());
            rig.clock->setTime(realNow.addDays(10)); // woke from sleep with a wrong clock
            elapsed = std::chrono::seconds(30);      // the first retry
            rig.clock->advance(elapsed);
        }
        QTRY_COMPARE(rig.current(r.id).submission, dayOutOfRange);

        rig.clock->setTime(realNow.addSecs(elapsed.count()));
        rig.clock->advance(std::chrono::minutes(15) - elapsed); // the first periodic check
        QTRY_COMPARE(rig.current(r.id).submission, sentNew);
        QCOMPARE(rig.sender.attempts.size(), aheadAtStart ? 1 : 2);
        QCOMPARE(rig.sender.attempts.constLast().payload.submissionID, r.submissionID);
        QCOMPARE(rig.storedHistory().constFirst().submission, sentNew);
        QCOMPARE(linesStartingWith(rig, QStringLiteral("INFO data válida de novo; envio retomado: culto.mkv")), 1);
    }

    // A folder chosen while the clock was a day ahead leaves a watch start in the future, which
    // would hide every file born before it. When the clock is right again the start comes back
    // to the newest detection the clock has passed (one stamped while it was ahead is skipped),
    // else the start of today, never before the oldest day a recording may still be sent for,
    // and a little earlier still: a recording made after the correction is detected, whether
    // it was made while the application was closed or while it ran before its periodic check.
    // The start is saved and logged once.
    void watchStartComesBackToAMomentKnownPast_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QList<int>>("detectedHoursAgo"); // negative: stamped while the clock was ahead
        QTest::addColumn<int>("back");
        QTest::newRow("made while closed") << false << QList<int>{5, 1, -23} << int(Back::ToNewestDetection);
        QTest::newRow("made while closed, empty history") << false << QList<int>{} << int(Back::ToStartOfToday);
        QTest::newRow("made while closed, only detections ahead")
            << false << QList<int>{-23} << int(Back::ToStartOfToday);
        QTest::newRow("made while closed, history older than the allowed days")
            << false << QList<int>{24 * 9} << int(Back::ToOldestAllowedDay);
        QTest::newRow("made between the correction and the check")
            << true << QList<int>{5, 1, -23} << int(Back::ToNewestDetection);
    }

    void watchStartComesBackToAMomentKnownPast()
    {
        QFETCH(bool, running);
        QFETCH(QList<int>, detectedHoursAgo);
        QFETCH(int, back);
        EngineRig rig;
        const QDateTime realNow = rig.clock->now(); // a whole second, no later than the real time
        QList<Recording> history;
        for (int hours : std::as_const(detectedHoursAgo)) {
            Recording r = recordingToday(rig, TitleState::Provided{QStringLiteral("O SEMEADOR")},
                                         TranscriptionState::Done{}, sentNew, QStringLiteral("%1.mp4").arg(hours));
            r.detectedAt = realNow.addSecs(-3600 * qint64(hours));
            history << r;
        }
        rig.storeHistory(history);
        const QString videos = rig.dir.path() + QStringLiteral("/Vídeos");
        QVERIFY(QDir().mkpath(videos));
        PersistedState state;
        state.settings.recordingsFolder = QUrl::fromLocalFile(videos);
        state.watchStartedAt = realNow.addDays(1);
        rig.storeState(state);
        const auto writeRecording = [&] {
            QFile file(videos + QStringLiteral("/culto.mp4"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
        };

        QDateTime broughtBackAt;
        if (!running) {
            writeRecording(); // the clock already right, the application closed
            // The application opens a minute later (on the same day, so that "today" is the
            // recording's): a start brought back to that moment would pass over the recording.
            const qint64 toMidnight = realNow.msecsTo(LocalDay::fromDate(realNow).adding(1).start());
            rig.clock->advance(std::chrono::milliseconds(std::min<qint64>(60'000, toMidnight - 1)));
            broughtBackAt = rig.clock->now();
            rig.open().start();
        } else {
            // Running a day ahead while the model is missing, so that nothing watches the folder
            // and only the engine's own check can bring the start back.
            rig.clock->setTime(realNow.addDays(1));
            rig.model->installed = false;
            rig.open().start();
            rig.clock->setTime(realNow);
            writeRecording();
            rig.clock->advance(std::chrono::minutes(15));
            broughtBackAt = rig.clock->now();
            QTRY_VERIFY(rig.storedState().watchStartedAt != state.watchStartedAt);
            rig.model->installed = true;
            rig.engine->downloadModel();
        }
        QTRY_VERIFY_WITH_TIMEOUT(recordingNamed(rig.engine.get(), QStringLiteral("culto.mp4")), 10000);

        const LocalDay today = LocalDay::fromDate(broughtBackAt);
        QDateTime backTo;
        switch (Back(back)) {
        case Back::ToNewestDetection:
            backTo = realNow.addSecs(-3600);
            break;
        case Back::ToStartOfToday:
            backTo = today.start();
            break;
        case Back::ToOldestAllowedDay:
            backTo = today.adding(-7).start();
            break;
        }
        const QDateTime expected = backTo.addSecs(-2).toUTC();
        QCOMPARE(rig.storedState().watchStartedAt, std::optional<QDateTime>(expected));

        rig.clock->advance(std::chrono::minutes(15)); // the next periodic check finds nothing more to do
        QTRY_COMPARE(rig.clock->pendingSleeps() > 0, true);
        QCOMPARE(linesStartingWith(rig, QStringLiteral("INFO início da vigia no futuro (") +
                                            state.watchStartedAt->toString(Qt::ISODate) +
                                            QStringLiteral("); trazido para ") + expected.toString(Qt::ISODate)),
                 1);
        QCOMPARE(linesStartingWith(rig, QStringLiteral("INFO início da vigia no futuro")), 1);
    }

    // The folder was chosen while the clock was a day ahead, and the clock has been put right
    // while the application runs. The engine's clock is kept ahead here, so only the watcher's
    // pass, which compares with the real time, can see the start in the future: it brings the
    // start back by the engine's rule, measured against the real time (a detection stamped
    // while the clock was ahead lies in the future then), without waiting for the engine's own
    // periodic check; the engine saves and logs it once, and a recording made now is detected.
    void watchStartInTheFutureIsBroughtBackByThePass()
    {
        EngineRig rig;
        const QDateTime realNow = rig.clock->now();
        QList<Recording> history;
        for (const qint64 secondsAgo : {3600, -23 * 3600}) {
            Recording r = recordingToday(rig, TitleState::Provided{QStringLiteral("O SEMEADOR")},
                                         TranscriptionState::Done{}, sentNew, QStringLiteral("%1.mp4").arg(secondsAgo));
            r.detectedAt = realNow.addSecs(-secondsAgo);
            history << r;
        }
        rig.storeHistory(history);
        rig.clock->setTime(realNow.addDays(1));
        const QString videos = rig.dir.path() + QStringLiteral("/Vídeos");
        QVERIFY(QDir().mkpath(videos));
        PersistedState state;
        state.settings.recordingsFolder = QUrl::fromLocalFile(videos);
        state.watchStartedAt = rig.clock->now();
        rig.storeState(state);

        LiveEngine &engine = rig.open();
        engine.start();
        QFile file(videos + QStringLiteral("/culto.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
        file.close();
        QTRY_VERIFY_WITH_TIMEOUT(recordingNamed(&engine, QStringLiteral("culto.mp4")), 10000);

        const std::optional<QDateTime> expected = realNow.addSecs(-3600 - 2);
        QCOMPARE(rig.storedState().watchStartedAt, expected);
        QCOMPARE(linesStartingWith(rig, QStringLiteral("INFO início da vigia no futuro (") +
                                            state.watchStartedAt->toString(Qt::ISODate) +
                                            QStringLiteral("); trazido para ") + expected->toString(Qt::ISODate)),
                 1);

        rig.clock->advance(std::chrono::minutes(15)); // the periodic check finds nothing more to do
        QTRY_COMPARE(rig.clock->pendingSleeps() > 0, true);
        QCOMPARE(linesStartingWith(rig, QStringLiteral("INFO início da vigia no futuro")), 1);
        QCOMPARE(rig.storedState().watchStartedAt, expected);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"

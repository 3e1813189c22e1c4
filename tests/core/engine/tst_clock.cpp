#include "support/EngineRig.h"
#include "support/StateDescriptions.h"

#include <QDirIterator>

using namespace tavrine;
using namespace tavrine::test;

namespace {

const SubmissionState dayOutOfRange = SubmissionState::NeedsAttention{AttentionReason::DayOutOfRange{}};
const SubmissionState sentNew = SubmissionState::Sent{SubmissionResult::new_};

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

    // The same clock moving the other way while the engine runs (ahead, then set back): the
    // change of day is seen in either direction.
    void clockAheadThenSetBackSends()
    {
        EngineRig rig;
        const QDateTime realNow = rig.clock->now();
        // Ten days ahead at start: today's recording is eight days or more "old".
        rig.clock = std::make_shared<ManualClock>(realNow.addDays(10));
        const Recording r = readyToSend(rig, LocalDay::fromDate(realNow), SubmissionState::Waiting{},
                                        QStringLiteral("culto.mkv"));
        rig.storeHistory({r});
        rig.open().start();
        QTRY_COMPARE(rig.current(r.id).submission, dayOutOfRange);

        // A manual clock only moves forward; a second engine on a clock that is right again
        // stands in for the restart the user makes.
        rig.engine.reset();
        rig.clock = std::make_shared<ManualClock>(realNow);
        rig.open().start();
        QTRY_COMPARE(rig.current(r.id).submission, sentNew);
        QCOMPARE(rig.sender.attempts.size(), 1);
        QCOMPARE(rig.sender.attempts[0].payload.submissionID, r.submissionID);
    }

    // A folder chosen while the clock was a day ahead: the stored watch start is in the future,
    // which would hide every file born before it. It is brought back to now, saved and logged
    // once, and the file that arrives is detected.
    void watchStartInTheFutureIsBroughtBack()
    {
        EngineRig rig;
        const QString videos = rig.dir.path() + QStringLiteral("/Vídeos");
        QVERIFY(QDir().mkpath(videos));
        PersistedState state;
        state.settings.recordingsFolder = QUrl::fromLocalFile(videos);
        state.watchStartedAt = rig.clock->now().addDays(1);
        rig.storeState(state);
        QFile file(videos + QStringLiteral("/culto.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
        file.close();

        LiveEngine &engine = rig.open();
        engine.start();
        QCOMPARE(rig.storedState().watchStartedAt, std::optional<QDateTime>(rig.clock->now()));
        QTRY_COMPARE_WITH_TIMEOUT(engine.recordings().size(), 1, 10000);
        QCOMPARE(engine.recordings().constFirst().fileName(), QStringLiteral("culto.mp4"));

        rig.clock->advance(std::chrono::minutes(15)); // the periodic check finds nothing more to do
        QTRY_COMPARE(rig.clock->pendingSleeps() > 0, true);
        QCOMPARE(linesStartingWith(rig, QStringLiteral("INFO início da vigia no futuro")), 1);
    }

    // The folder was chosen while the clock was a day ahead, and the clock has been put right
    // while the application runs. The engine's clock here stays ahead (a manual clock only
    // moves forward), so only the watcher's pass, which compares with the real time, can see
    // the start in the future: it is brought back, saved and logged once, without waiting for
    // the engine's own periodic check, and a recording made now is detected.
    void watchStartInTheFutureIsBroughtBackByThePass()
    {
        EngineRig rig;
        rig.clock = std::make_shared<ManualClock>(rig.clock->now().addDays(1));
        const QString videos = rig.dir.path() + QStringLiteral("/Vídeos");
        QVERIFY(QDir().mkpath(videos));
        PersistedState state;
        state.settings.recordingsFolder = QUrl::fromLocalFile(videos);
        state.watchStartedAt = rig.clock->now();
        rig.storeState(state);

        const QDateTime before = QDateTime::currentDateTimeUtc();
        LiveEngine &engine = rig.open();
        engine.start();
        QFile file(videos + QStringLiteral("/culto.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096);
        file.close();
        QTRY_COMPARE_WITH_TIMEOUT(engine.recordings().size(), 1, 10000);
        QCOMPARE(engine.recordings().constFirst().fileName(), QStringLiteral("culto.mp4"));

        const std::optional<QDateTime> stored = rig.storedState().watchStartedAt;
        QVERIFY(stored);
        QVERIFY2(*stored >= before.addSecs(-1) && *stored <= QDateTime::currentDateTimeUtc(),
                 qPrintable(stored->toString(Qt::ISODateWithMs)));
        QCOMPARE(linesStartingWith(rig, QStringLiteral("INFO início da vigia no futuro (") +
                                            state.watchStartedAt->toString(Qt::ISODate) + u')'),
                 1);

        rig.clock->advance(std::chrono::minutes(15)); // the periodic check finds nothing more to do
        QTRY_COMPARE(rig.clock->pendingSleeps() > 0, true);
        QCOMPARE(linesStartingWith(rig, QStringLiteral("INFO início da vigia no futuro")), 1);
        QCOMPARE(rig.storedState().watchStartedAt, stored);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"

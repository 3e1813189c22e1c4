/*
 * Runs one table of refused submitTitle and editTitle calls against two engines: the live engine
 * that EngineRig opens over a stored history, and a MockEngine holding the same recordings. Each
 * row checks the returned TitleError and that the refusal left everything as it was: no
 * recordingsChanged signal, an equal recordings list, and, for the live engine, identical
 * recordings file, state file and log text. Row pairs named "comes before" pin the order of
 * checks: unknown or ignored id first, then editability for edits, then the title text, then the
 * day range.
 */
#include "support/EngineRig.h"
#include "support/StateDescriptions.h"

#include "Engine/MockEngine.h"

#include <QSignalSpy>

using namespace tavrine;
using namespace tavrine::test;
using namespace Qt::StringLiterals;

// The title commands' refusals are part of the engine protocol: every engine refuses the same
// calls with the same error, in the same order of checks, and a refused call changes nothing.
// One table, run against the live engine and the simulated one.
class TestTitleContract : public QObject {
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
};

namespace {

const TitleState vaidade = TitleState::Provided{u"VAIDADE DAS VAIDADES"_s};

SubmissionState titleRefused()
{
    return SubmissionState::NeedsAttention{
        AttentionReason::Rejected{ServerRejection{422, u"invalid_title"_s, u"título inválido"_s}}};
}

// The recordings every refusal is tried against, dated by the rig's clock.
struct Cast {
    Recording awaiting;
    Recording ignored; // ignored after the server refused its title
    Recording refused;
    // Dated eight days before the rig's today, which lies outside the allowed days.
    Recording refusedLongAgo;

    // All but refusedLongAgo are dated by the rig's clock, so their days follow whatever today the
    // rig reports.
    explicit Cast(const EngineRig &rig)
        : awaiting(recordingToday(rig, TitleState::Pending{}, TranscriptionState::Done{}, SubmissionState::Waiting{},
                                  u"a.mkv"_s)),
          ignored(recordingToday(rig, TitleState::Ignored{}, TranscriptionState::Done{}, titleRefused(), u"b.mkv"_s)),
          refused(recordingToday(rig, vaidade, TranscriptionState::Done{}, titleRefused(), u"c.mkv"_s)),
          refusedLongAgo(recording(vaidade, TranscriptionState::Done{}, titleRefused(), rig.today().adding(-8)))
    {
    }

    [[nodiscard]] QList<Recording> all() const { return {awaiting, ignored, refused, refusedLongAgo}; }

    [[nodiscard]] QUuid id(const QString &key) const
    {
        if (key == u"awaiting")
            return awaiting.id;
        if (key == u"ignored")
            return ignored.id;
        if (key == u"refused")
            return refused.id;
        if (key == u"refusedLongAgo")
            return refusedLongAgo.id;
        // Any other key, "unknown" in the table, gets a fresh random id that no cast member has.
        return QUuid::createUuid();
    }
};

// What an engine keeps outside its memory: the live engine's files and log; nothing for the
// simulated one.
QList<QByteArray> outside(const EngineRig &rig, bool live)
{
    // The simulated engine keeps nothing outside memory, so its before and after values are both
    // empty lists.
    if (!live)
        return {};
    return {rig.fileBytes(rig.paths.recordingsFile()), rig.fileBytes(rig.paths.stateFile()),
            rig.lines().join(u'\n').toUtf8()};
}

} // namespace

void TestTitleContract::refusals_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("target"); // a recording of the cast, or "unknown"
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<TitleError>("error");

    struct Row {
        const char *name;
        bool edit;
        QString target;
        QString title;
        int dayOffset;
        TitleError error;
    };
    const QString ok = u"Vaidade das vaidades"_s;
    // dayOffset counts days from the engine's today: 0 is allowed, while -8 and 1 are out of
    // range. 241 characters is over the length limit, and whitespace-only text counts as empty.
    const Row rows[] = {
        {"submit: unknown id", false, u"unknown"_s, ok, 0, TitleError::unknownRecording},
        {"submit: ignored recording", false, u"ignored"_s, ok, 0, TitleError::unknownRecording},
        {"submit: unknown id comes before the title", false, u"unknown"_s, u" "_s, 0, TitleError::unknownRecording},
        {"submit: ignored comes before the title", false, u"ignored"_s, QString(), -9, TitleError::unknownRecording},
        {"submit: blank title", false, u"awaiting"_s, u" \t\n "_s, 0, TitleError::empty},
        {"submit: control character", false, u"awaiting"_s, u"Vaidade\u0007"_s, 0, TitleError::invalidCharacters},
        {"submit: 241 letters", false, u"awaiting"_s, QString(241, u'a'), 0, TitleError::tooLong},
        {"submit: title comes before the day", false, u"awaiting"_s, QString(), -9, TitleError::empty},
        {"submit: eight days back", false, u"awaiting"_s, ok, -8, TitleError::dayOutOfRange},
        {"submit: tomorrow", false, u"awaiting"_s, ok, 1, TitleError::dayOutOfRange},
        {"edit: unknown id", true, u"unknown"_s, ok, 0, TitleError::unknownRecording},
        {"edit: ignored comes before not editable", true, u"ignored"_s, ok, 0, TitleError::unknownRecording},
        {"edit: title never refused", true, u"awaiting"_s, ok, 0, TitleError::notEditable},
        // Its day has left the allowed days: not editable, whatever day is asked for.
        {"edit: refused eight days ago", true, u"refusedLongAgo"_s, ok, 0, TitleError::notEditable},
        {"edit: not editable comes before the title", true, u"awaiting"_s, QString(), 0, TitleError::notEditable},
        {"edit: blank title", true, u"refused"_s, QString(), 0, TitleError::empty},
        {"edit: eight days back", true, u"refused"_s, ok, -8, TitleError::dayOutOfRange},
        {"edit: tomorrow", true, u"refused"_s, ok, 1, TitleError::dayOutOfRange},
    };
    // Each row is added twice, once for the live engine and once for the simulated one, with the
    // kind prefixed to its name.
    for (const bool live : {true, false}) {
        for (const Row &row : rows) {
            QTest::addRow("%s, %s", live ? "live" : "simulated", row.name)
                << live << row.edit << row.target << row.title << row.dayOffset << row.error;
        }
    }
}

void TestTitleContract::refusals()
{
    QFETCH(bool, live);
    QFETCH(bool, edit);
    QFETCH(QString, target);
    QFETCH(QString, title);
    QFETCH(int, dayOffset);
    QFETCH(TitleError, error);

    EngineRig rig;
    const Cast cast(rig);
    std::unique_ptr<MockEngine> simulated;
    TavrineEngine *engine = nullptr;
    if (live) {
        // The history is stored before the engine opens, so the engine loads the cast from disk.
        rig.storeHistory(cast.all());
        engine = &rig.open();
    } else {
        // The mock starts idle, on the rig's day, with zero delay.
        simulated = std::make_unique<MockEngine>(MockScenario::idle, rig.today(), std::chrono::milliseconds(0));
        simulated->setRecordings(cast.all());
        engine = simulated.get();
    }
    // Both engines must share the rig's day, so a dayOffset means the same day for both.
    QCOMPARE(engine->today(), rig.today());

    // Snapshots and spy are taken before the call, so anything the refused call changes shows up
    // in the three checks at the end.
    const QList<Recording> before = engine->recordings();
    const QList<QByteArray> outsideBefore = outside(rig, live);
    QSignalSpy changes(engine, &TavrineEngine::recordingsChanged);

    const LocalDay day = engine->today().adding(dayOffset);
    const QUuid id = cast.id(target);
    const Result<void, TitleError> result = edit ? engine->editTitle(title, day, id)
                                                 : engine->submitTitle(title, day, id);
    // A false Result means the call was refused; error() then holds the reason.
    QVERIFY(!result);
    QCOMPARE(result.error(), error);

    QCOMPARE(changes.count(), 0);
    QVERIFY(engine->recordings() == before);
    QCOMPARE(outside(rig, live), outsideBefore);
}

QTEST_GUILESS_MAIN(TestTitleContract)
#include "tst_titles.moc"

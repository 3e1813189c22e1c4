/*
 * Tests that RecordingListModel mirrors TestEngine's recordings through fine-grained row signals
 * rather than resets. waiting makes a queued, untitled recording at a chosen file path. The two
 * names overloads read file names from the model and from a recording list, so their orders can be
 * compared. The first test drives an insert, an in-place change, a removal, a replaced list, a
 * reorder and an emptying, all under QAbstractItemModelTester. The second checks role names, role
 * data and the id-to-row lookup.
 */
#include "Context/RecordingListModel.h"

#include "support/RecordingFixtures.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenTestMain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace tavrine::test {

namespace {

// Only the file URL is shaped here; fileName reads its last part back, as in "a.mp4".
Recording waiting(const QString &name)
{
    Recording r = recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{});
    r.fileURL = QUrl::fromLocalFile(QStringLiteral("/videos/") + name);
    return r;
}

// Reads FileNameRole row by row, which is what a view bound to the model would see.
QStringList names(const RecordingListModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.data(model.index(row), RecordingListModel::FileNameRole).toString();
    return list;
}

QStringList names(const QList<Recording> &recordings)
{
    QStringList list;
    for (const Recording &r : recordings)
        list << r.fileName();
    return list;
}

} // namespace

// The recordings list follows the engine row by row, checked by QAbstractItemModelTester
// throughout, and never resets.
class TestRecordingList : public QObject {
    Q_OBJECT

private slots:
    void followsTheEngineRowByRow();
    void rolesAndLookup();
};

void TestRecordingList::followsTheEngineRowByRow()
{
    TestEngine engine(day(u"2025-03-09"));
    const Recording a = waiting(QStringLiteral("a.mp4"));
    const Recording b = waiting(QStringLiteral("b.mp4"));
    engine.setRecordings({a, b});

    RecordingListModel model(engine);
    // From here on, the tester checks every model signal and index and fails the test on any
    // inconsistency.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(names(model), (QStringList{"a.mp4", "b.mp4"}));

    // A new recording at the head: one insertion at row 0, nothing else.
    const Recording c = waiting(QStringLiteral("c.mp4"));
    engine.insertRecording(c);
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first inserted row, here 0.
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(names(model), (QStringList{"c.mp4", "a.mp4", "b.mp4"}));

    // An in-place change of one recording: dataChanged for its row only.
    engine.changeRecording(a.id, [](Recording &r) { r.title = TitleState::Provided{QStringLiteral("CULTO")}; });
    QCOMPARE(changed.count(), 1);
    // a moved to row 1 when c was inserted above it, and both corners of the changed range must be
    // that row.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
    QCOMPARE(model.recording(1), engine.recordings().at(1));

    // Pruning the oldest: one removal.
    engine.setRecordings(engine.recordings().mid(0, 2));
    QCOMPARE(removed.count(), 1);
    // b was at row 2, the last of c, a, b.
    QCOMPARE(removed.first().at(1).toInt(), 2);
    QCOMPARE(names(model), (QStringList{"c.mp4", "a.mp4"}));

    // A replaced list: removals, a move, insertions and a change, and the rows end as the
    // engine's, in its order.
    Recording aChanged = engine.recordings().at(1);
    // Changing a field of a means the replacement needs a data change for a as well as row
    // removals, insertions and a move.
    aChanged.audioSeconds = 61;
    const Recording d = waiting(QStringLiteral("d.mp4"));
    const Recording e = waiting(QStringLiteral("e.mp4"));
    engine.setRecordings({d, aChanged, e});
    // Only the end state is pinned: same names in the same order, and each row equal to the
    // engine's recording.
    QCOMPARE(names(model), names(engine.recordings()));
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.recording(row), engine.recordings().at(row));

    engine.setRecordings({e, d});
    // moved counts every move since the spy was created, so this only proves that some move has
    // happened by now.
    QVERIFY(moved.count() >= 1);
    QCOMPARE(names(model), (QStringList{"e.mp4", "d.mp4"}));

    engine.setRecordings({});
    QCOMPARE(model.rowCount(), 0);
    // Emptying the list goes through removals too, and no step of the test ever reset the model.
    QCOMPARE(resets.count(), 0);
}

void TestRecordingList::rolesAndLookup()
{
    TestEngine engine(day(u"2025-03-09"));
    // Markup in a file name stays text (a slash cannot be part of a name).
    const Recording a = waiting(QStringLiteral("<b>x<b>.mp4"));
    engine.setRecordings({a});
    RecordingListModel model(engine);

    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.value(RecordingListModel::RecordingIdRole), QByteArray("recordingId"));
    QCOMPARE(roles.value(RecordingListModel::FileNameRole), QByteArray("fileName"));
    // The id role gives the UUID as a string without braces.
    QCOMPARE(model.data(model.index(0), RecordingListModel::RecordingIdRole).toString(),
             a.id.toString(QUuid::WithoutBraces));
    QCOMPARE(model.data(model.index(0), RecordingListModel::FileNameRole).toString(), QStringLiteral("<b>x<b>.mp4"));
    QCOMPARE(model.row(a.id), 0);
    // An id that is not in the list gives -1.
    QCOMPARE(model.row(QUuid::createUuid()), -1);
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestRecordingList)
#include "tst_recordinglist.moc"

/*
 * Keeps a copy of the engine's recordings as rows and serves them to views by role. The
 * constructor takes the engine's list as it stands, then calls follow on each recordingsChanged,
 * which reconciles the copy with the engine's new list by id. Lookups by row or id read only the
 * copy, so they agree with the row signals already emitted.
 */
#include "Context/RecordingListModel.h"

#include "Engine/TavrineEngine.h"

#include <QSet>

namespace tavrine {

RecordingListModel::RecordingListModel(TavrineEngine &engine, QObject *parent)
    : QAbstractListModel(parent), m_engine(&engine), m_rows(engine.recordings())
{
    // Without this connection the rows would stay at the constructor's snapshot.
    connect(&engine, &TavrineEngine::recordingsChanged, this, &RecordingListModel::follow);
}

int RecordingListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invalid root has rows; any valid parent gets zero, so a tree view cannot nest the
    // list under itself.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant RecordingListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects indexes from another model or past the end, so at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Recording &recording = m_rows.at(index.row());
    switch (role) {
    case RecordingIdRole:
        return recording.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case FileNameRole:
        return recording.fileName();
    case RecordingRole:
        return QVariant::fromValue(recording);
    default:
        return {};
    }
}

QHash<int, QByteArray> RecordingListModel::roleNames() const
{
    return {
        {RecordingIdRole, "recordingId"},
        {FileNameRole, "fileName"},
        {RecordingRole, "recording"},
    };
}

int RecordingListModel::row(const QUuid &id) const
{
    // Linear in the row count; the first row with a matching id wins.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return static_cast<int>(i);
    }
    return -1;
}

void RecordingListModel::follow()
{
    // m_engine is a QPointer and reads null once the engine is destroyed; the rows are then left
    // as they were.
    if (!m_engine)
        return;
    const QList<Recording> &wanted = m_engine->recordings();

    // A set lets the removal pass test each row in constant time instead of scanning wanted again.
    QSet<QUuid> wantedIds;
    for (const Recording &recording : wanted)
        wantedIds.insert(recording.id);

    // Gone recordings first, from the bottom so the rows above keep their numbers.
    for (int i = static_cast<int>(m_rows.size()) - 1; i >= 0; --i) {
        if (!wantedIds.contains(m_rows.at(i).id)) {
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }

    // Then row by row: the recording wanted at `i` is already there, further down (moved up),
    // or new (inserted). Rows past the wanted ones cannot remain, since every remaining row is
    // wanted somewhere above.
    for (int i = 0; i < wanted.size(); ++i) {
        const Recording &recording = wanted.at(i);
        // Example: rows [A,B,C], wanted [B,A]. Removal drops C, leaving [A,B]. At i=0 row 0 is A,
        // not B, so B is found at 1 and moved to 0, giving [B,A]. At i=1 row 1 is A and matches,
        // so it only signals if its content differs.
        if (i < m_rows.size() && m_rows.at(i).id == recording.id) {
            if (!(m_rows.at(i) == recording)) {
                m_rows[i] = recording;
                const QModelIndex changed = index(i);
                emit dataChanged(changed, changed);
            }
            continue;
        }
        int from = -1;
        // The search starts past i because rows above i already match wanted and must not be taken
        // again.
        for (int j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows.at(j).id == recording.id) {
                from = j;
                break;
            }
        }
        if (from >= 0) {
            beginMoveRows({}, from, from, {}, i);
            m_rows.move(from, i);
            endMoveRows();
            if (!(m_rows.at(i) == recording)) {
                m_rows[i] = recording;
                const QModelIndex changed = index(i);
                emit dataChanged(changed, changed);
            }
        } else {
            // The insert shifts later rows down by one, which is why the next pass at i+1 still
            // finds them.
            beginInsertRows({}, i, i);
            m_rows.insert(i, recording);
            endInsertRows();
        }
    }
}

} // namespace tavrine

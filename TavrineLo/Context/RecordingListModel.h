#pragma once

#include "Model/Recording.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

class TavrineEngine;

// The engine's recordings, newest first, as a list model for QML views. It follows the
// engine row by row, matching recordings by id: a new recording is inserted, a gone one
// removed, one that changed place moved and one that changed in place reported with
// dataChanged. It is never reset for a change, so a view keeps its delegates (and their hover
// and focus) for the rows that did not change.
//
// Roles (QML names in quotes):
//   RecordingIdRole "recordingId": the id without braces (QString)
//   FileNameRole    "fileName":    the recording's file name (QString)
//   RecordingRole   "recording":   the whole Recording (QVariant; for C++ readers)
class RecordingListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("View models build the list over their engine.")

public:
    enum Role {
        RecordingIdRole = Qt::UserRole + 1,
        FileNameRole,
        RecordingRole,
    };
    Q_ENUM(Role)

    explicit RecordingListModel(TavrineEngine &engine, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The recording of that row; the row must be valid.
    [[nodiscard]] const Recording &recording(int row) const { return m_rows.at(row); }
    // The row of the recording with that id, or -1.
    [[nodiscard]] int row(const QUuid &id) const;

private:
    // Brings the rows to the engine's list with row-level signals.
    void follow();

    QPointer<TavrineEngine> m_engine;
    QList<Recording> m_rows;
};

} // namespace tavrine

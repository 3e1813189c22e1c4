#pragma once

#include "Context/ContextViewModel.h"
#include "Model/LocalDay.h"
#include "Presentation/HistoryRowPresentation.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tavrine {

class RecordingListModel;
class TavrineEngine;

// The history's rows: the engine's recordings (row for row, with the list model's row-level
// updates, so a row keeps its delegate while others change) with one HistoryRowPresentation
// per row, built from the recording and the engine's current day. A change of the day
// refreshes every row with dataChanged.
//
// Roles (QML names in quotes), besides the recordings list's own:
//   "dayText", "title", "subtitle", "statusText" (QString), "tone" (TLOStatusTone as int),
//   "canOpenTranscript" (bool), "detail" (QString, "" when none), "hasDetail",
//   "showsSubtitle": the file name differs from the title,
//   "action": the row's TodayAction as a QVariant (invalid when none), for
//     RecordingActionHandler.press(); "actionTitle" (its button title, "" when none), "hasAction",
//   "accessibilityLabel": what the row's title element speaks for the whole row,
//   "actionAccessibleName": the action's title, ": " and the row's title,
//   "openAccessibleName": "Ver transcrição de " and the row's title.
class HistoryRowModel : public QIdentityProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("HistoryViewModel builds the rows over its engine.")

public:
    enum Role {
        DayTextRole = Qt::UserRole + 100,
        TitleRole,
        SubtitleRole,
        ShowsSubtitleRole,
        StatusTextRole,
        ToneRole,
        CanOpenTranscriptRole,
        DetailRole,
        HasDetailRole,
        ActionRole,
        ActionTitleRole,
        HasActionRole,
        AccessibilityLabelRole,
        ActionAccessibleNameRole,
        OpenAccessibleNameRole,
    };
    Q_ENUM(Role)

    explicit HistoryRowModel(TavrineEngine &engine, QObject *parent = nullptr);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The presentation of that row as the engine stands now; the row must be valid.
    [[nodiscard]] HistoryRowPresentation presentation(int row) const;

    // Every row read again: the day moved on.
    void refreshAll();

private:
    QPointer<TavrineEngine> m_engine;
    RecordingListModel *m_recordings; // a child of this model
    // The last presentation built per recording, kept while its recording and the day are
    // unchanged: a delegate reads a dozen roles per row and each would build it again.
    struct Cached {
        Recording recording;
        LocalDay today;
        HistoryRowPresentation row;
    };
    mutable QHash<QUuid, Cached> m_cache;
};

// The history screen: its rows and which recording's transcript the sheet shows. A row's
// action goes from its button straight to the screen's RecordingActionHandler.
class HistoryViewModel : public tavrine::ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tavrine::HistoryRowModel *rows READ rows NOTIFY contextChanged)
    // No recording at all: the empty message instead of the list.
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)
    // The recording whose transcript the sheet shows, without braces; "" while no sheet is open.
    Q_PROPERTY(QString transcriptId READ transcriptId NOTIFY transcriptIdChanged)

public:
    explicit HistoryViewModel(QObject *parent = nullptr);
    ~HistoryViewModel() override;

    [[nodiscard]] HistoryRowModel *rows() const { return m_rows.get(); }
    [[nodiscard]] bool isEmpty() const { return m_isEmpty; }
    [[nodiscard]] QString transcriptId() const;

    // "Ver transcrição" on the row of that recording: the sheet opens for it, always afresh.
    Q_INVOKABLE void openTranscript(const QString &recordingId);
    // The sheet was closed.
    Q_INVOKABLE void closeTranscript();

signals:
    void isEmptyChanged();
    void transcriptIdChanged();

private:
    void resetForContext() override;
    void refresh() override { updateIsEmpty(); }
    void updateIsEmpty();
    void setTranscript(std::optional<QUuid> id);

    std::unique_ptr<HistoryRowModel> m_rows;
    bool m_isEmpty = true;
    std::optional<QUuid> m_transcript;
};

} // namespace tavrine

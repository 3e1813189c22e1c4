/*
 * HistoryRowModel wraps a RecordingListModel in an identity proxy, so its rows and row-level
 * signals pass straight through. It adds roles whose values come from a HistoryRowPresentation,
 * cached per recording id. A cached entry is reused only while both the recording and the engine's
 * day equal the ones it was built from. The whole cache is dropped on a day change or on any row
 * removal. HistoryViewModel builds one row model per context in resetForContext, keeps isEmpty in
 * step with its row count, and holds the optional id of the recording whose transcript sheet is
 * open.
 */
#include "Screens/HistoryViewModel.h"

#include "Context/RecordingListModel.h"
#include "Engine/TavrineEngine.h"
#include "Screens/RecordingActionHandler.h"

namespace tavrine {

HistoryRowModel::HistoryRowModel(TavrineEngine &engine, QObject *parent)
    : QIdentityProxyModel(parent), m_engine(&engine), m_recordings(new RecordingListModel(engine, this))
{
    setSourceModel(m_recordings);
    // refreshAll is also reached from the context's dayChanged, connected in
    // HistoryViewModel::resetForContext.
    connect(&engine, &TavrineEngine::todayChanged, this, &HistoryRowModel::refreshAll);
    // Entries of recordings that left the history would otherwise stay until the next day.
    connect(m_recordings, &QAbstractItemModel::rowsRemoved, this, [this] { m_cache.clear(); });
}

HistoryRowPresentation HistoryRowModel::presentation(int row) const
{
    const Recording &recording = m_recordings->recording(row);
    // Once the engine is gone, the QPointer is null and a default LocalDay is used; it is cached
    // like any other day.
    const LocalDay today = m_engine ? m_engine->today() : LocalDay();
    const auto cached = m_cache.constFind(recording.id);
    // A recording edited under the same id fails the equality check, so a new presentation is
    // built, and insert replaces the stale entry.
    if (cached != m_cache.constEnd() && cached->today == today && cached->recording == recording)
        return cached->row;
    HistoryRowPresentation built(recording, today);
    m_cache.insert(recording.id, Cached{recording, today, built});
    return built;
}

QVariant HistoryRowModel::data(const QModelIndex &index, int role) const
{
    // The range test relies on the Role values being consecutive; any other role, the list's own
    // included, goes to the source model unchanged.
    if (role < DayTextRole || role > OpenAccessibleNameRole)
        return QIdentityProxyModel::data(index, role);
    // An invalid index, or one with a parent, returns an empty value before presentation() is
    // reached, since that needs a valid row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const HistoryRowPresentation row = presentation(index.row());
    switch (static_cast<Role>(role)) {
    case DayTextRole:
        return row.dayText;
    case TitleRole:
        return row.title;
    case SubtitleRole:
        return row.subtitle;
    case ShowsSubtitleRole:
        // A subtitle equal to the title is hidden, so the row does not show the same text twice.
        return row.subtitle != row.title;
    case StatusTextRole:
        return row.statusText;
    case ToneRole:
        return static_cast<int>(row.tone);
    case CanOpenTranscriptRole:
        return row.canOpenTranscript;
    case DetailRole:
        return row.detail.value_or(QString());
    case HasDetailRole:
        return row.detail.has_value();
    case ActionRole:
        // With no action this is an invalid QVariant, whose metatype RecordingActionHandler::press
        // rejects, so pressing it does nothing.
        return row.action ? QVariant::fromValue(*row.action) : QVariant();
    case ActionTitleRole:
        return row.action ? row.action->buttonTitle() : QString();
    case HasActionRole:
        return row.action.has_value();
    case AccessibilityLabelRole:
        return row.accessibilityLabel();
    case ActionAccessibleNameRole:
        return row.action ? row.action->buttonTitle() + QStringLiteral(": ") + row.title : QString();
    case OpenAccessibleNameRole:
        return QStringLiteral("Ver transcrição de ") + row.title;
    }
    return {};
}

QHash<int, QByteArray> HistoryRowModel::roleNames() const
{
    // The proxy's own names are kept, so QML can reach the list's roles alongside the added ones.
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    const std::pair<Role, QByteArray> rowRoles[] = {
        {DayTextRole, "dayText"},
        {TitleRole, "title"},
        {SubtitleRole, "subtitle"},
        {ShowsSubtitleRole, "showsSubtitle"},
        {StatusTextRole, "statusText"},
        {ToneRole, "tone"},
        {CanOpenTranscriptRole, "canOpenTranscript"},
        {DetailRole, "detail"},
        {HasDetailRole, "hasDetail"},
        {ActionRole, "action"},
        {ActionTitleRole, "actionTitle"},
        {HasActionRole, "hasAction"},
        {AccessibilityLabelRole, "accessibilityLabel"},
        {ActionAccessibleNameRole, "actionAccessibleName"},
        {OpenAccessibleNameRole, "openAccessibleName"},
    };
    for (const auto &[role, name] : rowRoles)
        names.insert(role, name);
    return names;
}

void HistoryRowModel::refreshAll()
{
    m_cache.clear();
    const int count = rowCount();
    // With no rows there is no range to signal; index(count - 1, 0) would be index(-1, 0).
    if (count == 0)
        return;
    // Every row's day label, title sentence and guidance depend on the day; the recordings
    // themselves are unchanged, so the rows (and their delegates) stay.
    QList<int> roles;
    for (int role = DayTextRole; role <= OpenAccessibleNameRole; ++role)
        roles.append(role);
    // One dataChanged covers every row: for 3 rows, index(0, 0) to index(2, 0), listing all 15
    // added roles.
    emit dataChanged(index(0, 0), index(count - 1, 0), roles);
}

HistoryViewModel::HistoryViewModel(QObject *parent) : ContextViewModel(parent) {}

HistoryViewModel::~HistoryViewModel() = default;

void HistoryViewModel::resetForContext()
{
    // An open sheet is closed on any change of context, before the rows it came from are replaced.
    setTranscript(std::nullopt);
    // The row model has no Qt parent; reset deletes the previous one. Without a context, m_rows is
    // null and rows() returns null.
    m_rows.reset(context() ? new HistoryRowModel(context()->engine()) : nullptr);
    if (m_rows) {
        // Insertions, removals and resets each recompute isEmpty from the current row count.
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(m_rows.get(), signal, this, &HistoryViewModel::updateIsEmpty);
        connect(m_rows.get(), &QAbstractItemModel::modelReset, this, &HistoryViewModel::updateIsEmpty);
        connect(context(), &AppContext::dayChanged, m_rows.get(), &HistoryRowModel::refreshAll);
    }
}

QString HistoryViewModel::transcriptId() const
{
    return m_transcript ? m_transcript->toString(QUuid::WithoutBraces) : QString();
}

void HistoryViewModel::openTranscript(const QString &recordingId)
{
    const QUuid id = QUuid::fromString(recordingId);
    // A string that does not parse to a UUID gives the null UUID, so the current sheet stays as it
    // is.
    if (id.isNull())
        return;
    // A new target is a new sheet with fresh state, even for the same recording.
    setTranscript(std::nullopt);
    // Going through nullopt emits transcriptIdChanged twice even for the same id ("…" → "" → "…"),
    // which lets QML reopen the sheet. If no sheet was open, only the second call emits.
    setTranscript(id);
}

void HistoryViewModel::closeTranscript()
{
    setTranscript(std::nullopt);
}

void HistoryViewModel::updateIsEmpty()
{
    // Having no row model at all counts as empty.
    const bool empty = !m_rows || m_rows->rowCount() == 0;
    if (empty == m_isEmpty)
        return;
    m_isEmpty = empty;
    emit isEmptyChanged();
}

void HistoryViewModel::setTranscript(std::optional<QUuid> id)
{
    if (id == m_transcript)
        return;
    m_transcript = id;
    emit transcriptIdChanged();
}

} // namespace tavrine

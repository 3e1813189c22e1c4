/*
 * Holds one title form's state. The constructor fixes the description, allowed days, mode, and
 * starting title and day from the recording as of today. The setters change the title, day and
 * refusal, emitting their change signals. confirm() and notTavrine() hand the outcome to the
 * engine and clear the notification. The QML-facing getters derive the form's texts and the day
 * picker's entries from the fixed fields.
 */
#include "TitlePrompt/TitlePromptModel.h"

#include "Context/TitleNotifying.h"
#include "Engine/TavrineEngine.h"
#include "Presentation/DayFormatter.h"
#include "Presentation/RecordingDescription.h"

#include <QStringList>
#include <QVariantMap>

namespace tavrine {

namespace {

QString describe(const Recording &recording, const LocalDay &today)
{
    QStringList parts{RecordingDescription::when(recording, today)};
    // The duration part is left out when none is known, leaving no trailing separator.
    if (const std::optional<QString> duration = RecordingDescription::duration(recording))
        parts.append(*duration);
    return parts.join(QStringLiteral(" · "));
}

} // namespace

// Members initialise in declaration order, which puts m_allowedDays before m_day reads it. The
// recording's own day is kept only when it is an allowed day; otherwise today is preselected. The
// title starts from any title the recording already has, else empty.
TitlePromptModel::TitlePromptModel(const Recording &recording, const LocalDay &today, QObject *parent)
    : QObject(parent), m_recordingID(recording.id), m_description(describe(recording, today)), m_today(today),
      m_allowedDays(LocalDay::allowedSubmissionDays(today)),
      m_isCorrection(recording.suggestedAction(today) == SuggestedAction::fixTitle),
      m_title(recording.providedTitle().value_or(QString())),
      m_day(m_allowedDays.contains(recording.day) ? recording.day : today)
{
}

void TitlePromptModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void TitlePromptModel::setDay(const LocalDay &day)
{
    if (day == m_day)
        return;
    m_day = day;
    emit dayChanged();
}

void TitlePromptModel::setErrorMessage(const std::optional<QString> &message)
{
    // Compares optionals, so going from no message to an empty message counts as a change and
    // signals.
    if (message == m_errorMessage)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}

bool TitlePromptModel::confirm(TavrineEngine &engine, TitleNotifying &notifier)
{
    // Passed exactly as typed: trimming and checking the title is the engine's work.
    const QString title = m_title;
    const LocalDay day = m_day;
    // The mode was fixed at construction, so a correction goes through editTitle even if the
    // recording's state changed since.
    const Result<void, TitleError> result = m_isCorrection ? engine.editTitle(title, day, m_recordingID)
                                                           : engine.submitTitle(title, day, m_recordingID);
    // Refused: the typed title and day stay as they are for another try.
    if (!result) {
        setErrorMessage(message(result.error()));
        return false;
    }
    setErrorMessage(std::nullopt);
    // Cleared only after acceptance, so a refused title leaves the notification up.
    notifier.clear(m_recordingID);
    return true;
}

void TitlePromptModel::notTavrine(TavrineEngine &engine, TitleNotifying &notifier)
{
    engine.ignore(m_recordingID);
    // The notification is cleared right after the engine call, with no check of its outcome.
    notifier.clear(m_recordingID);
}

QString TitlePromptModel::label(const LocalDay &day) const
{
    return DayFormatter::label(day, m_today);
}

QString TitlePromptModel::heading() const
{
    return m_isCorrection ? QStringLiteral("Corrigir o título") : QStringLiteral("Título da tavrine?");
}

QString TitlePromptModel::explanation() const
{
    return m_description + (m_isCorrection
                                ? QStringLiteral(". O servidor não aceitou o título anterior; ajuste e envie de novo.")
                                : QStringLiteral("."));
}

QString TitlePromptModel::confirmLabel() const
{
    return m_isCorrection ? QStringLiteral("Enviar de novo") : QStringLiteral("Gerar capas");
}

QVariantList TitlePromptModel::dayEntries() const
{
    QVariantList entries;
    entries.reserve(m_allowedDays.size());
    for (const LocalDay &day : m_allowedDays)
        entries.append(QVariantMap{{QStringLiteral("text"), label(day)}, {QStringLiteral("value"), day.iso()}});
    return entries;
}

int TitlePromptModel::dayIndex() const
{
    // Gives -1 when m_day is not among the allowed days. The constructor keeps it inside them, but
    // setDay accepts any day.
    return int(m_allowedDays.indexOf(m_day));
}

void TitlePromptModel::setDayIndex(int index)
{
    // Both ends are guarded, so a picker's -1 for "no selection" leaves the day unchanged.
    if (index < 0 || index >= m_allowedDays.size())
        return;
    setDay(m_allowedDays.at(index));
}

QString TitlePromptModel::recordingIDText() const
{
    return m_recordingID.toString(QUuid::WithoutBraces);
}

} // namespace tavrine

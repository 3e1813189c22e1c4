/*
 * Implements the engine interface's non-virtual part: protected setters that store the published
 * state and emit its signals, and read-only queries computed from that state. Whole-value setters
 * compare first and stay silent on equal values, while in-place changes and insertions always
 * notify. Every mutator checks the main thread before touching state. Queries scan m_recordings
 * linearly, and the day-based checks read today() once per call.
 */
#include "Engine/TavrineEngine.h"

#include "Text/TitleNormalizer.h"

#include <QThread>

#include <algorithm>

namespace tavrine {

namespace {

void assertMainThread(const QObject *engine)
{
    // Q_ASSERT_X is compiled out when QT_NO_DEBUG is defined, so the thread check only runs in
    // debug builds; Q_UNUSED keeps the parameter warning-free otherwise.
    Q_ASSERT_X(QThread::currentThread() == engine->thread(), "TavrineEngine",
               "engine state is changed on the engine's own (main) thread only");
    Q_UNUSED(engine);
}

} // namespace

TavrineEngine::TavrineEngine(QObject *parent) : QObject(parent) {}

TavrineEngine::~TavrineEngine() = default;

void TavrineEngine::setSettings(const EngineSettings &settings)
{
    assertMainThread(this);
    // Equal values return before assigning, so listeners see no signal for a no-op assignment.
    if (m_settings == settings)
        return;
    m_settings = settings;
    emit settingsChanged();
}

void TavrineEngine::setModel(const ModelState &model)
{
    assertMainThread(this);
    if (m_model == model)
        return;
    m_model = model;
    emit modelChanged();
}

void TavrineEngine::setRecordings(const QList<Recording> &recordings)
{
    assertMainThread(this);
    if (m_recordings == recordings)
        return;
    m_recordings = recordings;
    emit recordingsChanged();
}

void TavrineEngine::setIsOnline(bool isOnline)
{
    assertMainThread(this);
    if (m_isOnline == isOnline)
        return;
    m_isOnline = isOnline;
    emit isOnlineChanged();
}

void TavrineEngine::changeSettings(const std::function<void(EngineSettings &)> &change)
{
    assertMainThread(this);
    // No comparison is possible after an in-place edit, so the signal fires even when `change`
    // altered nothing.
    change(m_settings);
    emit settingsChanged();
}

bool TavrineEngine::changeRecording(const QUuid &id, const std::function<void(Recording &)> &change)
{
    assertMainThread(this);
    // Only the first match from index 0 is changed; a later recording with the same id is left
    // untouched.
    const auto it = std::find_if(m_recordings.begin(), m_recordings.end(),
                                 [&](const Recording &r) { return r.id == id; });
    if (it == m_recordings.end())
        return false;
    change(*it);
    emit recordingsChanged();
    return true;
}

void TavrineEngine::insertRecording(const Recording &recording)
{
    assertMainThread(this);
    // Prepending keeps the history newest first.
    m_recordings.prepend(recording);
    emit recordingsChanged();
}

bool TavrineEngine::isSetupComplete() const
{
    return m_settings.recordingsFolder.has_value() && m_model.is<ModelState::Ready>();
}

std::optional<Recording> TavrineEngine::pendingTitle() const
{
    // Walking backwards from the oldest end gives the oldest match: with [C, B, A] and A and C
    // awaiting a title, A is returned.
    for (auto it = m_recordings.crbegin(); it != m_recordings.crend(); ++it) {
        if (it->stage().is<RecordingStage::AwaitingTitle>())
            return *it;
    }
    return std::nullopt;
}

std::optional<Recording> TavrineEngine::recording(const QUuid &id) const
{
    for (const Recording &r : m_recordings) {
        if (r.id == id)
            return r;
    }
    return std::nullopt;
}

EngineStatus TavrineEngine::status() const
{
    const auto any = [this](auto predicate) {
        return std::any_of(m_recordings.cbegin(), m_recordings.cend(), predicate);
    };
    // Attention is checked first, so one recording needing action outranks a model download in
    // progress.
    if (any([](const Recording &r) { return r.needsUserAction(); }))
        return EngineStatus::attention;
    if (m_model.is<ModelState::Downloading>() || m_model.is<ModelState::Verifying>())
        return EngineStatus::working;
    if (any([](const Recording &r) { return r.isInProgress(); }))
        return EngineStatus::working;
    return EngineStatus::idle;
}

Result<TavrineEngine::CheckedTitle, TitleError>
TavrineEngine::checkTitleCommand(TitleCommand command, const QString &title, const LocalDay &day, const QUuid &id) const
{
    std::optional<Recording> r = recording(id);
    // An ignored recording is refused exactly like a missing id.
    if (!r || r->title.is<TitleState::Ignored>())
        return failure(TitleError::unknownRecording);
    // today() is read once so the edit and day checks agree even if midnight passes between them.
    const LocalDay current = today();
    // This check precedes title normalisation, so notEditable wins over a malformed title.
    if (command == TitleCommand::edit && r->suggestedAction(current) != SuggestedAction::fixTitle)
        return failure(TitleError::notEditable);
    Result<QString, TitleError> heading = normalizeHeading(title);
    if (!heading)
        return failure(heading.error());
    if (!LocalDay::allowedSubmissionDays(current).contains(day))
        return failure(TitleError::dayOutOfRange);
    return CheckedTitle{std::move(*r), std::move(heading).value()};
}

SuggestedAction TavrineEngine::suggestedAction(const QUuid &id) const
{
    const auto r = recording(id);
    if (!r)
        return SuggestedAction::noAction;
    return r->suggestedAction(today());
}

} // namespace tavrine

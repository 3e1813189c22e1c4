/*
 * Turns the engine's latest recording, its network state and the current day into the today card,
 * and exposes the card's parts to QML. Every engine or day signal calls refresh(), which rebuilds
 * the presentation from scratch and compares it with the one held. It emits changed(), and may
 * announce the message, only when something differs. The getters only read the held values.
 */
#include "Screens/TodayViewModel.h"

#include "Components/TLOStepType.h"
#include "Engine/TavrineEngine.h"
#include "Model/RecordingStates.h"
#include "Presentation/RecordingDescription.h"

namespace tavrine {

void TodayViewModel::resetForContext()
{
    // A new context is a new first appearance: nothing to announce.
    m_presentation.reset();
}

void TodayViewModel::connectContext(AppContext &context)
{
    TavrineEngine *engine = &context.engine();
    connect(engine, &TavrineEngine::recordingsChanged, this, &TodayViewModel::refresh);
    connect(engine, &TavrineEngine::isOnlineChanged, this, &TodayViewModel::refresh);
    connect(engine, &TavrineEngine::todayChanged, this, &TodayViewModel::refresh);
    connect(&context, &AppContext::dayChanged, this, &TodayViewModel::refresh);
}

QString TodayViewModel::offlineText() const
{
    return tavrine::message(RetryReason::offline);
}

QVariantList TodayViewModel::steps() const
{
    QVariantList steps;
    if (m_presentation) {
        for (const TLOStep &step : m_presentation->steps)
            steps.append(QVariant::fromValue(step));
    }
    return steps;
}

int TodayViewModel::tone() const
{
    // Without a presentation, that is without a context, the card reads as neutral.
    return static_cast<int>(m_presentation ? m_presentation->tone : TLOStatusTone::neutral);
}

QVariant TodayViewModel::action() const
{
    if (!hasAction())
        return {};
    return QVariant::fromValue(*m_presentation->action);
}

QString TodayViewModel::actionTitle() const
{
    return hasAction() ? m_presentation->action->buttonTitle() : QString();
}

void TodayViewModel::refresh()
{
    std::optional<TodayPresentation> presentation;
    std::optional<QString> recordingLine;
    bool showsBanner = false;
    if (context()) {
        const TavrineEngine &engine = context()->engine();
        const LocalDay today = engine.today();
        // The engine's first recording is the latest one; with no recordings, latest stays empty
        // and is still passed to make().
        std::optional<Recording> latest;
        if (!engine.recordings().isEmpty())
            latest = engine.recordings().first();
        presentation = TodayPresentation::make(latest, engine.isOnline(), today);
        showsBanner = TodayPresentation::showsOfflineBanner(engine.isOnline(), *presentation);
        // An ignored recording gets no line. Otherwise the line is its provided title, falling
        // back to a description of when it was made, relative to today.
        if (latest && !latest->stage().is<RecordingStage::Ignored>())
            recordingLine = latest->providedTitle().value_or(RecordingDescription::when(*latest, today));
    }

    // Captured before the overwrite so that the announcement below can tell a changed message from
    // the first appearance, when no presentation was held yet.
    const std::optional<QString> previousMessage = m_presentation ? std::optional<QString>(m_presentation->message)
                                                                  : std::nullopt;
    // Nothing differs, so there is no signal and no announcement.
    if (presentation == m_presentation && recordingLine == m_recordingLine && showsBanner == m_showsOfflineBanner)
        return;
    m_presentation = std::move(presentation);
    m_recordingLine = std::move(recordingLine);
    m_showsOfflineBanner = showsBanner;
    emit changed();

    // Spoken after the screen shows it; only a change, never the first appearance.
    if (context() && m_presentation && previousMessage && *previousMessage != m_presentation->message)
        context()->announce(m_presentation->message);
}

} // namespace tavrine

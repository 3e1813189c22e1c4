#include "Screens/TranscriptViewModel.h"

#include "Context/Clipboard.h"
#include "Engine/TavrineEngine.h"

#include <QCoreApplication>
#include <QFuture>
#include <QTimer>

namespace tavrine {

TranscriptViewModel::TranscriptViewModel(QObject *parent) : ContextViewModel(parent)
{
    updateTitle();
}

TranscriptViewModel::~TranscriptViewModel() = default;

void TranscriptViewModel::connectContext(AppContext &context)
{
    connect(&context.engine(), &TavrineEngine::recordingsChanged, this, &TranscriptViewModel::updateTitle);
}

void TranscriptViewModel::refresh()
{
    updateTitle();
    startLoading();
}

QString TranscriptViewModel::recordingId() const
{
    return m_recording.isNull() ? QString() : m_recording.toString(QUuid::WithoutBraces);
}

void TranscriptViewModel::setRecordingId(const QString &recordingId)
{
    const QUuid id = QUuid::fromString(recordingId);
    // The sheet stays keyed by the recording it loaded.
    if (id == m_recording || m_loadStarted)
        return;
    m_recording = id;
    emit recordingIdChanged();
    updateTitle();
    startLoading();
}

void TranscriptViewModel::setHideDelay(int milliseconds)
{
    milliseconds = std::max(0, milliseconds);
    if (milliseconds == m_hideDelay)
        return;
    m_hideDelay = milliseconds;
    emit hideDelayChanged();
}

QString TranscriptViewModel::shownText() const
{
    switch (m_state) {
    case State::Loaded:
        return *m_text;
    case State::Failed:
        return QStringLiteral("Não conseguimos abrir a transcrição.");
    case State::Loading:
        break;
    }
    return QStringLiteral("Carregando…");
}

void TranscriptViewModel::componentComplete()
{
    m_complete = true;
    startLoading();
}

void TranscriptViewModel::startLoading()
{
    // Once per sheet, when QML has set both the context and the recording.
    if (!m_complete || m_loadStarted || !context() || m_recording.isNull())
        return;
    m_loadStarted = true;

    // The continuation runs on the main thread under the application object, which outlives
    // every sheet (Qt 6.4 asserts that a continuation's context object is still alive when
    // the answer comes); the sheet itself is only reached through a guard, so an answer that
    // arrives after it closed does nothing.
    QObject *mainThread = QCoreApplication::instance();
    const QPointer<TranscriptViewModel> guard(this);
    context()
        ->engine()
        .transcript(m_recording)
        .then(mainThread,
              [guard](const TranscriptResult &result) {
                  if (!guard)
                      return;
                  // A read error is neither shown nor logged: the sheet says it could not open.
                  guard->finishLoading(result.ok() ? result.value() : std::nullopt);
              })
        .onCanceled(mainThread, [guard] {
            // An engine that gives up on the answer (stopped mid-read) leaves no transcript
            // to show; saying so beats a sheet that loads forever.
            if (guard)
                guard->finishLoading(std::nullopt);
        });
}

void TranscriptViewModel::finishLoading(std::optional<QString> text)
{
    if (m_state != State::Loading)
        return;
    m_text = std::move(text);
    m_state = m_text ? State::Loaded : State::Failed;
    emit stateChanged();
}

void TranscriptViewModel::updateTitle()
{
    std::optional<QString> provided;
    if (context() && !m_recording.isNull()) {
        if (const auto recording = context()->engine().recording(m_recording))
            provided = recording->providedTitle();
    }
    const QString title = provided.value_or(QStringLiteral("Transcrição"));
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void TranscriptViewModel::copy()
{
    if (!context() || !m_text)
        return;
    context()->clipboard().copyPlainText(*m_text);
    setCopied(true);
    context()->announce(QStringLiteral("Transcrição copiada"));
    // Each press hides the label on its own and cancels no earlier one, so the label goes
    // with the earliest pending hide. A sheet that closes first takes its timers with it.
    QTimer::singleShot(m_hideDelay, this, [this] { setCopied(false); });
}

void TranscriptViewModel::setCopied(bool copied)
{
    if (copied == m_copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}

} // namespace tavrine

/*
 * Implements the engine commands as recorders. Each command appends a Call with its arguments as
 * text before answering from the public fields, so even a failing command is recorded. Transcript
 * requests can instead be held as started promises in a queue that the test finishes or drops,
 * oldest first.
 */
#include "support/TestEngine.h"

#include <QFuture>

namespace tavrine::test {

namespace {

QString text(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

TestEngine::TestEngine(const LocalDay &today, QObject *parent) : TavrineEngine(parent), m_today(today) {}

void TestEngine::setToday(const LocalDay &today)
{
    // Equal days are ignored, so todayChanged fires only on a real change.
    if (m_today == today)
        return;
    m_today = today;
    emit todayChanged();
}

QFuture<void> TestEngine::downloadModel()
{
    calls.append({QStringLiteral("downloadModel"), {}});
    return QtFuture::makeReadyFuture();
}

Result<void, TitleError> TestEngine::submitTitle(const QString &title, const LocalDay &day, const QUuid &id)
{
    calls.append({QStringLiteral("submitTitle"), {title, day.iso(), text(id)}});
    if (titleError)
        return failure(*titleError);
    return {};
}

Result<void, TitleError> TestEngine::editTitle(const QString &title, const LocalDay &day, const QUuid &id)
{
    calls.append({QStringLiteral("editTitle"), {title, day.iso(), text(id)}});
    if (titleError)
        return failure(*titleError);
    return {};
}

void TestEngine::ignore(const QUuid &id)
{
    calls.append({QStringLiteral("ignore"), {text(id)}});
}

Result<QUuid, ImportError> TestEngine::importFile(const QUrl &file)
{
    calls.append({QStringLiteral("importFile"), {file.toString()}});
    return importResult;
}

void TestEngine::retry(const QUuid &id)
{
    calls.append({QStringLiteral("retry"), {text(id)}});
}

void TestEngine::updateSettings(const std::function<void(EngineSettings &)> &change)
{
    calls.append({QStringLiteral("updateSettings"), {}});
    // The change runs on a copy of the current settings; with refuseSettings set, the copy is
    // dropped and nothing is notified.
    EngineSettings changed = settings();
    change(changed);
    if (!refuseSettings)
        setSettings(changed);
}

QFuture<TranscriptResult> TestEngine::transcript(const QUuid &id)
{
    calls.append({QStringLiteral("transcript"), {text(id)}});
    // Holding takes precedence over transcriptError and the stored texts. The future stays running
    // until finishTranscript or dropTranscript reaches this promise.
    if (holdTranscripts) {
        // The list holds the only reference to the promise, so removing it from the list destroys
        // the promise.
        auto promise = std::make_shared<QPromise<TranscriptResult>>();
        promise->start();
        m_heldTranscripts.append(promise);
        return promise->future();
    }
    // An error set here wins over any text stored for the id.
    if (transcriptError)
        return QtFuture::makeReadyFuture(TranscriptResult(failure(*transcriptError)));
    const auto found = transcripts.constFind(id);
    return QtFuture::makeReadyFuture(
        TranscriptResult(found == transcripts.constEnd() ? std::nullopt : std::optional<QString>(*found)));
}

void TestEngine::finishTranscript(const TranscriptResult &result)
{
    if (m_heldTranscripts.isEmpty())
        qFatal("finishTranscript: no transcript answer is held");
    // Takes the oldest held call first. The result is added before finish, so the future completes
    // with it.
    const auto promise = m_heldTranscripts.takeFirst();
    promise->addResult(result);
    promise->finish();
}

void TestEngine::dropTranscript()
{
    if (m_heldTranscripts.isEmpty())
        qFatal("dropTranscript: no transcript answer is held");
    // A promise destroyed unfinished cancels and finishes its future.
    m_heldTranscripts.removeFirst();
}

QString TestEngine::diagnostics()
{
    calls.append({QStringLiteral("diagnostics"), {}});
    return diagnosticsText;
}

} // namespace tavrine::test

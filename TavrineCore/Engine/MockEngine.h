#pragma once

#include "Engine/MockScenario.h"
#include "Engine/TavrineEngine.h"

#include <chrono>

namespace tavrine {

// The simulated engine: plays a scripted scenario through the engine protocol for the
// application's scripted runs, previews and an incomplete installation. It changes only its
// own in-memory state: no files, network, tools, speech library or log.
//
// Its commands check titles as the live engine does (TavrineEngine::checkTitleCommand, with
// its own today()) but move a recording forward in one step instead of running a
// pipeline: nothing ever moves a recording past sending or queued by itself. downloadModel()
// plays a timed sequence, one stepDelay apart, on the main thread's event loop.
//
// The published state can also be assigned directly (the setters below); like every change
// of engine state, an assignment notifies only when the value differs, and a change made in
// place always notifies.
class MockEngine final : public TavrineEngine {
    Q_OBJECT

public:
    // Builds the scenario's state for `today`, with the history sorted newest first.
    MockEngine(MockScenario scenario, const LocalDay &today, std::chrono::milliseconds stepDelay,
               QObject *parent = nullptr);
    ~MockEngine() override;

    using TavrineEngine::setIsOnline;
    using TavrineEngine::setModel;
    using TavrineEngine::setRecordings;
    using TavrineEngine::setSettings;

    // The day given at construction until another is assigned.
    [[nodiscard]] LocalDay today() const override { return m_today; }
    void setToday(const LocalDay &today);

    // The pause between simulated steps; zero or negative means no pause. Not observed.
    [[nodiscard]] std::chrono::milliseconds stepDelay() const { return m_stepDelay; }
    void setStepDelay(std::chrono::milliseconds stepDelay) { m_stepDelay = stepDelay; }

    // The text transcript() gives for every transcribed recording: a fixed paragraph of 332
    // bytes of UTF-8.
    [[nodiscard]] static const QString &sampleTranscript();

    // From any state, also while another download runs: ten downloading steps (0.1 to 1.0 of
    // 574041195 bytes), verifying, ready, with a pause after each but the last. Never fails.
    // With no pause the whole sequence has run when this returns. Cancelling the returned
    // future does not stop it: the remaining steps follow at once.
    QFuture<void> downloadModel() override;
    // Refused for an unknown id or an ignored recording (a sent one still accepts a title),
    // by the title rules and for a day outside the allowed submission days. The submission becomes
    // sending at once when the transcription is done; otherwise it stays as it was.
    Result<void, TitleError> submitTitle(const QString &title, const LocalDay &day, const QUuid &id) override;
    // Refused like submitTitle, and unless the recording's suggested action is fixTitle;
    // the submission becomes sending.
    Result<void, TitleError> editTitle(const QString &title, const LocalDay &day, const QUuid &id) override;
    void ignore(const QUuid &id) override;
    // Checks the extension only; the file is not looked at and may not exist. Every call adds
    // a new queued recording, dated now and filed under today().
    Result<QUuid, ImportError> importFile(const QUrl &file) override;
    // A failed transcription goes back to queued with its submission waiting; any other
    // recording's submission becomes sending.
    void retry(const QUuid &id) override;
    // Applies the change as it is: no address check, no login item, nothing saved.
    void updateSettings(const std::function<void(EngineSettings &)> &change) override;
    // The sample transcript for a recording whose transcription is done; absent otherwise.
    // Already finished when returned; never fails.
    QFuture<TranscriptResult> transcript(const QUuid &id) override;
    QString diagnostics() override;

private:
    class Download;

    LocalDay m_today;
    std::chrono::milliseconds m_stepDelay;
};

} // namespace tavrine

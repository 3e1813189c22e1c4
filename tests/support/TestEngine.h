#pragma once

#include "Engine/TavrineEngine.h"

#include <QHash>
#include <QList>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrine::test {

// An engine whose state a test sets directly and whose commands only record that they were
// called, for tests of whatever observes an engine. The state setters are the protocol's
// own, with its notification rules; today is a stored value that notifies when it changes.
class TestEngine final : public TavrineEngine {
    Q_OBJECT

public:
    explicit TestEngine(const LocalDay &today, QObject *parent = nullptr);

    using TavrineEngine::changeRecording;
    using TavrineEngine::changeSettings;
    using TavrineEngine::insertRecording;
    using TavrineEngine::setIsOnline;
    using TavrineEngine::setModel;
    using TavrineEngine::setRecordings;
    using TavrineEngine::setSettings;

    [[nodiscard]] LocalDay today() const override { return m_today; }
    void setToday(const LocalDay &today);

    // One command call: its name and its arguments as text (ids without braces, days as
    // "YYYY-MM-DD", URLs as their text).
    struct Call {
        QString command;
        QStringList arguments;
        bool operator==(const Call &) const = default;
    };
    QList<Call> calls;

    // What the commands answer. A title command fails with `titleError` when set and
    // otherwise changes nothing; importFile answers `importResult`; transcript answers the
    // text stored for the id (absent when none) or `transcriptError` when set;
    // updateSettings applies the change like the live engine (notifying only on a
    // difference) unless `refuseSettings` is set; downloadModel finishes at once.
    std::optional<TitleError> titleError;
    Result<QUuid, ImportError> importResult = QUuid();
    QHash<QUuid, QString> transcripts;
    std::optional<TranscriptError> transcriptError;
    bool refuseSettings = false;
    QString diagnosticsText;
    // When set, transcript answers nothing at first: each call's answer is held, oldest first,
    // until the test finishes it (finishTranscript) or drops it (dropTranscript: the future
    // ends cancelled, as when an engine gives up on a read).
    bool holdTranscripts = false;
    [[nodiscard]] int heldTranscripts() const { return static_cast<int>(m_heldTranscripts.size()); }
    void finishTranscript(const TranscriptResult &result);
    void dropTranscript();

    QFuture<void> downloadModel() override;
    Result<void, TitleError> submitTitle(const QString &title, const LocalDay &day, const QUuid &id) override;
    Result<void, TitleError> editTitle(const QString &title, const LocalDay &day, const QUuid &id) override;
    void ignore(const QUuid &id) override;
    Result<QUuid, ImportError> importFile(const QUrl &file) override;
    void retry(const QUuid &id) override;
    void updateSettings(const std::function<void(EngineSettings &)> &change) override;
    QFuture<TranscriptResult> transcript(const QUuid &id) override;
    QString diagnostics() override;

private:
    LocalDay m_today;
    QList<std::shared_ptr<QPromise<TranscriptResult>>> m_heldTranscripts;
};

} // namespace tavrine::test

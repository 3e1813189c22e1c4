#pragma once

#include "Media/SpeechTranscriber.h"
#include "support/Gate.h"

#include <QList>

#include <mutex>
#include <utility>

namespace tavrine::test {

// A transcriber the test controls: it reports `progress`, then waits at `gate`, then answers
// with `answer` (by default longPortugueseText()). Safe to call from any thread.
class FakeTranscriber final : public SpeechTranscriber {
public:
    Gate gate{true};

    void setAnswer(Result<QString, TranscriberError> answer);
    void setProgress(QList<double> fractions);
    // The WAV files it was given, and whether each existed when it was given.
    [[nodiscard]] QList<std::pair<QString, bool>> calls() const;

    [[nodiscard]] Result<QString, TranscriberError> transcribe(const QString &wavPath, const Progress &progress,
                                                               const CancelToken &cancel) override;

    // About 700 Unicode scalars of Portuguese: long enough to be sent.
    static QString longPortugueseText();

private:
    mutable std::mutex m_lock;
    QList<std::pair<QString, bool>> m_calls;
    QList<double> m_progress;
    Result<QString, TranscriberError> m_answer = longPortugueseText();
};

} // namespace tavrine::test

/*
 * Each transcribe records its path and whether the file existed, replays the configured progress
 * fractions, and waits at the gate. It then returns the stored answer, or Cancelled if the token
 * stopped first. One mutex guards the calls, the progress list and the answer, so setters may run
 * while a transcription is under way on another thread.
 */
#include "support/FakeTranscriber.h"

#include <QFileInfo>

namespace tavrine::test {

void FakeTranscriber::setAnswer(Result<QString, TranscriberError> answer)
{
    const std::lock_guard guard(m_lock);
    m_answer = std::move(answer);
}

void FakeTranscriber::setProgress(QList<double> fractions)
{
    const std::lock_guard guard(m_lock);
    m_progress = std::move(fractions);
}

QList<std::pair<QString, bool>> FakeTranscriber::calls() const
{
    const std::lock_guard guard(m_lock);
    return m_calls;
}

Result<QString, TranscriberError> FakeTranscriber::transcribe(const QString &wavPath, const Progress &progress,
                                                              const CancelToken &cancel)
{
    QList<double> fractions;
    {
        const std::lock_guard guard(m_lock);
        m_calls.append({wavPath, QFileInfo::exists(wavPath)});
        // Copied under the lock and reported after it, so the progress callback never runs with
        // the mutex held.
        fractions = m_progress;
    }
    for (double f : fractions)
        progress(f);
    if (!gate.pass(cancel))
        return failure(TranscriberError(TranscriberError::Cancelled{}));
    const std::lock_guard guard(m_lock);
    return m_answer;
}

QString FakeTranscriber::longPortugueseText()
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("Meus irmãos, o Evangelho de hoje lembra que tudo passa e só o amor de Deus "
                               "permanece; parágrafo %1. ")
                    .arg(i + 1);
    // trimmed() drops the space after the sixth paragraph.
    return text.trimmed();
}

} // namespace tavrine::test

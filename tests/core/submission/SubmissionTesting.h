#pragma once

#include "Engine/SubmissionOutcome.h"
#include "Model/Recording.h"
#include "support/StateDescriptions.h"

#include <QTest>

#include <optional>

// Readable QCOMPARE failures and small builders shared by the submission tests.
namespace tavrine {

inline char *toString(const SubmissionOutcome &outcome)
{
    return QTest::toString(describe(outcome));
}

} // namespace tavrine

namespace tavrine::test {

// A recording whose transcript is done and whose title is given, dated `day`.
inline Recording readyRecording(const LocalDay &day, std::optional<double> audioSeconds = 1834.5)
{
    return Recording{
        .id = QUuid::createUuid(),
        .submissionID = QUuid::createUuid(),
        .fileURL = QUrl::fromLocalFile(QStringLiteral("/home/u/Vídeos/2025-03-09 09-00-00.mkv")),
        .detectedAt = QDateTime(QDate(2025, 3, 9), QTime(12, 30), Qt::UTC),
        .recordedAt = QDateTime(QDate(2025, 3, 9), QTime(12, 0), Qt::UTC),
        .day = day,
        .audioSeconds = audioSeconds,
        .title = TitleState::Provided{QStringLiteral("VAIDADE DAS VAIDADES")},
        .transcription = TranscriptionState::Done{},
        .submission = SubmissionState::Waiting{},
    };
}

// A transcript of exactly `scalars` Unicode scalars (ASCII words).
inline QString transcriptOf(qsizetype scalars)
{
    QString text;
    text.reserve(scalars);
    static const QString words = QStringLiteral("e disse o pregador vaidade das vaidades tudo é vaidade ");
    while (text.size() < scalars)
        text += words;
    text.truncate(scalars);
    return text;
}

} // namespace tavrine::test

/*
 * Helpers that build days and recordings for tests, and the text QCOMPARE prints for days.
 */
#include "support/RecordingFixtures.h"

#include <QTest>

namespace tavrine::test {

LocalDay day(QStringView iso)
{
    const auto parsed = LocalDay::fromIso(iso);
    if (!parsed) {
        // qFail records the failure but does not leave the caller, so a default day is still
        // returned.
        QTest::qFail(qPrintable(QStringLiteral("not a day: ") + iso.toString()), __FILE__, __LINE__);
        return {};
    }
    return *parsed;
}

Recording recording(TitleState title, TranscriptionState transcription, SubmissionState submission, const LocalDay &on)
{
    // Three hours before noon gives 09:00; detection is set 2400 s, 40 minutes, after that.
    const QDateTime nine = on.noon().addSecs(-3 * 3600);
    return Recording{
        .id = QUuid::createUuid(),
        .submissionID = QUuid::createUuid(),
        .fileURL = QUrl::fromLocalFile(QStringLiteral("/srv/gravacoes/") + on.iso() + QStringLiteral(" 09-00-00.mkv")),
        .detectedAt = nine.addSecs(2400),
        .recordedAt = nine,
        .day = on,
        .audioSeconds = std::nullopt,
        .title = std::move(title),
        .transcription = std::move(transcription),
        .submission = std::move(submission),
    };
}

} // namespace tavrine::test

namespace tavrine {

// QCOMPARE prints a day as its ISO text.
char *toString(const LocalDay &day)
{
    return QTest::toString(day.iso());
}

} // namespace tavrine

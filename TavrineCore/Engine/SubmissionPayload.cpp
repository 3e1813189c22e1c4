/*
 * Builds one submission's payload from a recording and its transcript; a missing provided title
 * becomes an empty title and an unknown audio length 0 seconds.
 */
#include "Engine/SubmissionPayload.h"

#include "Model/Recording.h"

namespace tavrine {

SubmissionPayload SubmissionPayload::from(const Recording &recording, const QString &transcript)
{
    return SubmissionPayload{
        .submissionID = recording.submissionID,
        .title = recording.providedTitle().value_or(QString()),
        .day = recording.day,
        .recordedAt = recording.recordedAt,
        .audioSeconds = recording.audioSeconds.value_or(0),
        .transcript = transcript,
    };
}

} // namespace tavrine

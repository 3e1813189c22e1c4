#pragma once

#include "Model/LocalDay.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tavrine {

struct Recording;

// What is sent for one recording. Every attempt for a recording sends the same payload.
struct SubmissionPayload {
    // The server's key for this submission: the recording's submissionID, never its id.
    QUuid submissionID;
    // The provided title; empty when the title is pending or ignored.
    QString title;
    LocalDay day;
    QDateTime recordedAt;
    // Seconds of audio; 0 when the duration is not known.
    double audioSeconds = 0;
    QString transcript;

    bool operator==(const SubmissionPayload &) const = default;

    [[nodiscard]] static SubmissionPayload from(const Recording &recording, const QString &transcript);
};

} // namespace tavrine

#pragma once

#include "Model/Recording.h"

#include <QString>

namespace tavrine::test {

// A recording's states in short text, for comparisons and readable failures:
// "transcribing(0.5)", "failed(unreadable)", "sent(new)",
// "retrying(offline, 2025-03-09T12:35:07.000Z)", "needsAttention(transcriptTooShort)".
[[nodiscard]] QString describe(const TranscriptionState &state);
[[nodiscard]] QString describe(const SubmissionState &state);

} // namespace tavrine::test

namespace tavrine {

// Readable values in QCOMPARE failures.
char *toString(const TranscriptionState &state);
char *toString(const SubmissionState &state);

} // namespace tavrine

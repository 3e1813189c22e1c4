#pragma once

#include "Model/AttentionReason.h"

#include <QString>

#include <optional>

namespace tavrine {

// The clean-up every transcript gets before it is stored, and the one length rule the server
// holds transcripts to. Lengths are Unicode scalars of NFC text.
namespace TranscriptText {

inline constexpr qsizetype minimumScalars = 200;
inline constexpr qsizetype maximumScalars = 120000;

// NFC; CR LF and lone CR become LF; control characters other than tab and LF (C0, DEL and
// C1, NEL included) are dropped; white space and newlines are trimmed from both ends.
// An unpaired surrogate becomes U+FFFD, as if the text had been decoded from UTF-8.
[[nodiscard]] QString sanitize(const QString &raw);

// transcriptTooShort below minimumScalars, transcriptTooLong above maximumScalars, else none.
// Counted in Unicode scalars of the NFC form, as the server counts.
[[nodiscard]] std::optional<AttentionReason> problem(const QString &transcript);

} // namespace TranscriptText

} // namespace tavrine

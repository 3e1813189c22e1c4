/*
 * Cleans raw transcript text before storage and checks a transcript's length against fixed bounds,
 * both on NFC text.
 */
#include "Text/TranscriptText.h"

#include "Text/UnicodeScalars.h"

namespace tavrine::TranscriptText {

QString sanitize(const QString &raw)
{
    const QString text = raw.normalized(QString::NormalizationForm_C);
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // CR is handled first and swallows an LF right after it, so "\r\n" gives "\n" and "\r\r\n"
        // gives "\n\n".
        if (unit == u'\r') {
            kept.append(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            kept.append(text[i]);
            kept.append(text[++i]);
        } else if (QChar::isSurrogate(unit)) {
            kept.append(QChar::ReplacementCharacter);
        } else if (unit == u'\t' || unit == u'\n' || (unit >= 0x20 && (unit < 0x7F || unit > 0x9F))) {
            kept.append(text[i]);
        }
    }
    return unicode::trimmedWhiteSpaceAndNewlines(kept);
}

std::optional<AttentionReason> problem(const QString &transcript)
{
    // After NFC, e followed by U+0301 counts as one scalar.
    const qsizetype scalars = unicode::scalarCount(transcript.normalized(QString::NormalizationForm_C));
    if (scalars < minimumScalars)
        return AttentionReason::TranscriptTooShort{};
    if (scalars > maximumScalars)
        return AttentionReason::TranscriptTooLong{};
    return std::nullopt;
}

} // namespace tavrine::TranscriptText

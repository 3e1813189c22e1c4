/*
 * Builds one transcript from recogniser segments by trimming blanks, dropping empty pieces and
 * joining the rest before sanitising.
 */
#include "Media/TranscriptAssembly.h"

#include "Support/Trim.h"
#include "Text/TranscriptText.h"

namespace tavrine::TranscriptAssembly {

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
} // namespace

QString join(const QStringList &segments)
{
    QString joined;
    for (const QString &segment : segments) {
        const QStringView trimmed = trimmedBy(segment, isBlank);
        if (trimmed.isEmpty())
            continue;
        // Example: " a ", "\t", "b" gives "a b" before sanitising; the space goes only between
        // kept pieces.
        if (!joined.isEmpty())
            joined += u' ';
        joined += trimmed;
    }
    return TranscriptText::sanitize(joined);
}

} // namespace tavrine::TranscriptAssembly

#include "Media/TranscriptAssembly.h"

#include "Text/TranscriptText.h"

namespace tavrine::TranscriptAssembly {

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}
} // namespace

QString join(const QStringList &segments)
{
    QString joined;
    for (const QString &segment : segments) {
        const QStringView trimmed = trimBlanks(segment);
        if (trimmed.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += u' ';
        joined += trimmed;
    }
    return TranscriptText::sanitize(joined);
}

} // namespace tavrine::TranscriptAssembly

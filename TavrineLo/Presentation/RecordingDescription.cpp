#include "Presentation/RecordingDescription.h"

#include "Presentation/DayFormatter.h"

#include <cmath>

namespace tavrine::RecordingDescription {

QString when(const Recording &recording, const LocalDay &today)
{
    QString label = DayFormatter::label(recording.day, today);
    // Only the two words are lower-cased; a formatted date keeps the locale's capitalisation.
    if (label == u"Hoje" || label == u"Ontem")
        label = label.toLower();
    return QStringLiteral("Gravação de ") + label + QStringLiteral(", às ") + DayFormatter::time(recording.recordedAt);
}

std::optional<QString> duration(const Recording &recording)
{
    if (!recording.audioSeconds)
        return std::nullopt;
    const double minutes = std::ceil(*recording.audioSeconds / 60.0);
    // 2^63 is exact as a double; anything at or beyond it (or NaN) has no 64-bit count.
    if (!(minutes < 9223372036854775808.0))
        return std::nullopt;
    const qint64 whole = minutes < 1 ? 1 : qint64(minutes);
    return QString::number(whole) + QStringLiteral(" min");
}

} // namespace tavrine::RecordingDescription

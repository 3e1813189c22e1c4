#include "Presentation/DayFormatter.h"

#include <QLoggingCategory>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <memory>

Q_LOGGING_CATEGORY(lcDayFormatter, "tavrine.presentation.day")

namespace tavrine::DayFormatter {

namespace {

// Linux has no per-user calendar setting, so both formats use the locale's default calendar,
// which for pt_BR is the gregorian one that LocalDay counts in.
const icu::Locale &brazilianPortuguese()
{
    static const icu::Locale locale("pt", "BR");
    return locale;
}

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// ICU's own copy of the zone rules can lag behind the system's time-zone database, which is
// what LocalDay follows. Formatting in a fixed zone with the offset the system gives for that
// very instant keeps the two in agreement.
icu::TimeZone *saoPauloZoneAt(const QDateTime &instant)
{
    const int offsetSeconds = LocalDay::timeZone().offsetFromUtc(instant);
    return new icu::SimpleTimeZone(offsetSeconds * 1000, icu::UnicodeString(u"America/Sao_Paulo"));
}

UDate toUDate(const QDateTime &instant)
{
    return UDate(instant.toMSecsSinceEpoch());
}

// The short date format, built once and never changed afterwards (ICU's const formatting
// works on a copy of the calendar, so concurrent use is safe). Null only when ICU lacks its
// locale data.
std::unique_ptr<const icu::SimpleDateFormat> makeShortDateStyle()
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(brazilianPortuguese(), status));
    if (U_FAILURE(status)) {
        qCWarning(lcDayFormatter, "no date pattern generator for pt_BR: %s", u_errorName(status));
        return nullptr;
    }
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"MMMEd"), status);
    if (U_FAILURE(status)) {
        qCWarning(lcDayFormatter, "no pt_BR pattern for MMMEd: %s", u_errorName(status));
        return nullptr;
    }
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, brazilianPortuguese(), status);
    if (U_FAILURE(status)) {
        qCWarning(lcDayFormatter, "cannot build the pt_BR short date format: %s", u_errorName(status));
        return nullptr;
    }
    // Only noon is ever formatted, and noon in São Paulo falls on the same day under any
    // version of the zone's rules, so ICU's own copy of them is good enough here.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString(u"America/Sao_Paulo")));
    return format;
}

QString shortDate(const LocalDay &day)
{
    static const std::unique_ptr<const icu::SimpleDateFormat> style = makeShortDateStyle();
    if (!style)
        return day.iso(); // still names the day unambiguously
    icu::UnicodeString text;
    style->format(toUDate(day.noon()), text);
    return toQString(text);
}

} // namespace

QString label(const LocalDay &day, const LocalDay &today)
{
    if (day == today)
        return QStringLiteral("Hoje");
    if (day == today.adding(-1))
        return QStringLiteral("Ontem");
    return shortDate(day);
}

QString time(const QDateTime &instant)
{
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, brazilianPortuguese()));
    if (!format) {
        qCWarning(lcDayFormatter, "cannot build the pt_BR time format");
        return instant.toTimeZone(LocalDay::timeZone()).toString(QStringLiteral("HH:mm"));
    }
    format->adoptTimeZone(saoPauloZoneAt(instant));
    icu::UnicodeString text;
    format->format(toUDate(instant), text);
    return toQString(text);
}

} // namespace tavrine::DayFormatter

/*
 * Builds, converts and formats São Paulo calendar days. fromIso splits the text and reads each
 * piece through readPiece, then passes the numbers to fromComponents, which checks ranges before
 * QDate decides whether the day exists. fromDate, noon and start all convert through the one zone
 * that timeZone() shares.
 */
#include "Model/LocalDay.h"

#include <QDate>
#include <QHashFunctions>
#include <QTime>
#include <QtGlobal>

#include <limits>

namespace tavrine {

namespace {

// Reads an optional sign and then decimal digits as a number. Empty text, a sign alone or any
// non-digit gives absent; "+09" gives 9.
std::optional<qint64> readPiece(QStringView piece)
{
    QStringView digits = piece;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return piece.front() == u'-' ? -value : value;
}

} // namespace

std::optional<LocalDay> LocalDay::fromComponents(qint64 year, qint64 month, qint64 day)
{
    // The year bound is checked first so that the int casts below cannot truncate.
    if (year < 1 || year > std::numeric_limits<int>::max())
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // QDate settles month lengths and leap years, so 29 February is refused in a non-leap year and
    // kept in a leap year.
    if (!QDate::isValid(int(year), int(month), int(day)))
        return std::nullopt;
    return LocalDay(year, month, day);
}

std::optional<LocalDay> LocalDay::fromIso(QStringView text)
{
    // "YYYY-MM-DD": the three pieces that splitting at "-" would give, without building a
    // list (a history reads one day per recording).
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-' || text.count(u'-') != 2)
        return std::nullopt;
    const QStringView pieces[] = {text.first(4), text.sliced(5, 2), text.sliced(8, 2)};
    const auto year = readPiece(pieces[0]);
    const auto month = readPiece(pieces[1]);
    const auto day = readPiece(pieces[2]);
    if (!year || !month || !day)
        return std::nullopt;
    return fromComponents(*year, *month, *day);
}

LocalDay LocalDay::fromDate(const QDateTime &instant)
{
    Q_ASSERT(instant.isValid());
    // The date is taken after converting into the São Paulo zone, so an instant at 01:30 UTC falls
    // on the previous São Paulo day.
    const QDate date = instant.toTimeZone(timeZone()).date();
    return LocalDay(date.year(), date.month(), date.day());
}

const QTimeZone &LocalDay::timeZone()
{
    // Built once, on first use. Static initialisation runs the lookup only once, even when the
    // first callers arrive at the same time.
    static const QTimeZone zone = [] {
        QTimeZone z(QByteArrayLiteral("America/Sao_Paulo"));
        // qFatal ends the process, so no caller ever receives an invalid zone.
        if (!z.isValid())
            qFatal("The time zone America/Sao_Paulo is missing from the system's time-zone "
                   "database (install the tzdata package).");
        return z;
    }();
    return zone;
}

QList<LocalDay> LocalDay::allowedSubmissionDays(const LocalDay &today)
{
    QList<LocalDay> days;
    days.reserve(8);
    // Offsets from 0 down to -7 give eight days, today first and then going back; the 10th gives
    // the 10th through the 3rd.
    for (qint64 offset = 0; offset >= -7; --offset)
        days.append(today.adding(offset));
    return days;
}

QString LocalDay::iso() const
{
    // Zero-padding gives years below 1000 four digits, as in 0800. Larger years print all their
    // digits.
    return QString::asprintf("%04lld-%02lld-%02lld", static_cast<long long>(m_year), static_cast<long long>(m_month),
                             static_cast<long long>(m_day));
}

QDateTime LocalDay::noon() const
{
    return QDateTime(QDate(int(m_year), int(m_month), int(m_day)), QTime(12, 0), timeZone());
}

QDateTime LocalDay::start() const
{
    return QDate(int(m_year), int(m_month), int(m_day)).startOfDay(timeZone());
}

LocalDay LocalDay::adding(qint64 days) const
{
    const QDate date = QDate(int(m_year), int(m_month), int(m_day)).addDays(days);
    Q_ASSERT(date.isValid());
    return LocalDay(date.year(), date.month(), date.day());
}

size_t qHash(const LocalDay &day, size_t seed) noexcept
{
    // Hashes the same three fields the defaulted comparison uses, so equal days hash alike.
    return qHashMulti(seed, day.year(), day.month(), day.day());
}

} // namespace tavrine

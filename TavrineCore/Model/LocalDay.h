#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <compare>
#include <optional>

namespace tavrine {

// A calendar day in the America/Sao_Paulo time zone, whatever zone the machine is set to: the
// day a talk is filed under and that every submission names.
//
// A LocalDay always names a day that exists in the gregorian calendar: it is built by
// fromComponents() and fromIso(), which refuse any other day, and by fromDate() and
// adding(), which always land on one. Years before 1 are refused, since the calendar has no
// year 0.
class LocalDay {
public:
    // 1970-01-01. Only so that the type can live in Qt's properties, variants and
    // containers; code that means a day builds it with one of the functions below.
    LocalDay() = default;

    [[nodiscard]] static std::optional<LocalDay> fromComponents(qint64 year, qint64 month, qint64 day);

    // Exactly "YYYY-MM-DD": three pieces split at "-", of 4, 2 and 2 characters, each an
    // optional "+" and decimal digits, naming a day that exists.
    [[nodiscard]] static std::optional<LocalDay> fromIso(QStringView text);

    // The day on which the instant falls in the zone. `instant` must be valid.
    [[nodiscard]] static LocalDay fromDate(const QDateTime &instant);

    // America/Sao_Paulo from the system's time-zone database. There is no fallback zone: the
    // process stops with a clear message when the database does not have it.
    [[nodiscard]] static const QTimeZone &timeZone();

    // Today, then each of the seven days before it: the days a submission may name.
    [[nodiscard]] static QList<LocalDay> allowedSubmissionDays(const LocalDay &today);

    [[nodiscard]] qint64 year() const { return m_year; }
    [[nodiscard]] qint64 month() const { return m_month; }
    [[nodiscard]] qint64 day() const { return m_day; }

    // "%04d-%02d-%02d", as in 2025-03-09 and 0800-01-01.
    [[nodiscard]] QString iso() const;

    // 12:00:00 of this day in the zone.
    [[nodiscard]] QDateTime noon() const;
    // The first moment of this day in the zone (00:00, or the end of a daylight-saving gap
    // that swallows it).
    [[nodiscard]] QDateTime start() const;

    // The day `days` calendar days later (earlier when negative). Calendar days, not steps of
    // 24 hours, so daylight-saving changes do not matter.
    [[nodiscard]] LocalDay adding(qint64 days) const;

    // Ordered by year, then month, then day.
    auto operator<=>(const LocalDay &) const = default;

private:
    LocalDay(qint64 year, qint64 month, qint64 day) : m_year(year), m_month(month), m_day(day) {}

    qint64 m_year = 1970;
    qint64 m_month = 1;
    qint64 m_day = 1;
};

[[nodiscard]] size_t qHash(const LocalDay &day, size_t seed = 0) noexcept;

} // namespace tavrine

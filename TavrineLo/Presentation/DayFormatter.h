#pragma once

#include "Model/LocalDay.h"

#include <QDateTime>
#include <QString>

namespace tavrine::DayFormatter {

// "Hoje" for today, "Ontem" for the day before, otherwise the short pt_BR date of the day
// ("dom., 9 de mar."): the locale's own pattern for an abbreviated weekday, the day of the
// month and an abbreviated month, with the locale's own capitalisation. Days after today take
// the short date too.
[[nodiscard]] QString label(const LocalDay &day, const LocalDay &today);

// The time of day of an instant in São Paulo, whatever the machine's zone, as pt_BR writes
// it: 24-hour clock, "21:30".
[[nodiscard]] QString time(const QDateTime &instant);

} // namespace tavrine::DayFormatter

#pragma once

#include "Model/EnumSupport.h"
#include "Model/LocalDay.h"
#include "Model/Recording.h"

#include <QtTest/qtestcase.h>

namespace tavrine::test {

// A day that exists, from its "YYYY-MM-DD" text; fails the test (and gives 1970-01-01) when
// the text names no day.
[[nodiscard]] LocalDay day(QStringView iso);

// A recording in the given states, with fresh ids, a file in a fixed folder, dates on `on`
// at 09:00 in the day's zone and no audio length.
[[nodiscard]] Recording recording(TitleState title, TranscriptionState transcription, SubmissionState submission,
                                  const LocalDay &on = day(u"2025-03-09"));

} // namespace tavrine::test

namespace tavrine {

// Readable values in QCOMPARE failures.
char *toString(const LocalDay &day);

template <HasRawValues E>
char *toString(const E &value)
{
    return QTest::toString(rawValue(value));
}

} // namespace tavrine

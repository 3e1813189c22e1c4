/*
 * Checks the Portuguese texts for days, times, when a recording was made, and its length.
 * DayFormatter gives "Hoje", "Ontem" or the locale's weekday-and-date for a day, and the São Paulo
 * wall-clock time for an instant. RecordingDescription combines the recording's filed day with its
 * recorded time, and rounds audio seconds up to whole minutes. initTestCase requires the machine's
 * zone to differ from São Paulo's, so a pass shows the texts come from the fixed zone.
 */
#include "Presentation/DayFormatter.h"
#include "Presentation/RecordingDescription.h"

#include "PresentationFixture.h"

#include <QtTest>

#include <cmath>
#include <limits>

// QTest data columns and QFETCH need these types registered as meta types.
Q_DECLARE_METATYPE(tavrine::LocalDay)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace tavrine;

namespace tavrine::test {

// Runs with the machine's zone set far from São Paulo (see CMakeLists.txt), so every text
// here also shows that the machine's zone plays no part.
class TestDescriptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dayLabel_data();
    void dayLabel();
    void time_data();
    void time();
    void when_data();
    void when();
    void duration_data();
    void duration();
};

void TestDescriptions::initTestCase()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Offsets are compared at the present instant. If initTestCase fails, QtTest runs none of the
    // test functions.
    QVERIFY2(now.offsetFromUtc() != LocalDay::timeZone().offsetFromUtc(now),
             "the machine's zone must differ from São Paulo's for these cases to mean anything");
}

void TestDescriptions::dayLabel_data()
{
    QTest::addColumn<LocalDay>("day");
    QTest::addColumn<LocalDay>("today");
    QTest::addColumn<QString>("expected");

    // "Hoje" and "Ontem" follow calendar days: the last day of a month, of a year and 29 February
    // are each "Ontem" for the next day.
    QTest::newRow("today") << sunday << sunday << "Hoje";
    QTest::newRow("yesterday") << sunday.adding(-1) << sunday << "Ontem";
    QTest::newRow("yesterday across a month") << day(u"2025-02-28") << day(u"2025-03-01") << "Ontem";
    QTest::newRow("yesterday across a year") << day(u"2024-12-31") << day(u"2025-01-01") << "Ontem";
    QTest::newRow("yesterday across a leap day") << day(u"2024-02-29") << day(u"2024-03-01") << "Ontem";
    // The locale's own pattern for weekday, day and month, in its own (lower) case.
    QTest::newRow("two days back") << sunday.adding(-2) << sunday << "sex., 7 de mar.";
    // A day ahead gets the dated form; only today and the day before get words.
    QTest::newRow("tomorrow") << sunday.adding(1) << sunday << "seg., 10 de mar.";
    QTest::newRow("a week back, across a month") << sunday.adding(-9) << sunday << "sex., 28 de fev.";
    QTest::newRow("leap day") << day(u"2024-02-29") << sunday << "qui., 29 de fev.";
    // The same day and month one year earlier is dated, not "Hoje", and no year is shown.
    QTest::newRow("same day of another year") << day(u"2024-03-09") << sunday << "sáb., 9 de mar.";
}

void TestDescriptions::dayLabel()
{
    QFETCH(LocalDay, day);
    QFETCH(LocalDay, today);
    QFETCH(QString, expected);
    QCOMPARE(DayFormatter::label(day, today), expected);
}

void TestDescriptions::time_data()
{
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QString>("expected");

    // 00:30 UTC on 10 March is 21:30 on 9 March at São Paulo's offset of three hours behind UTC.
    QTest::newRow("00:30 UTC is the evening before")
        << QDateTime(QDate(2025, 3, 10), QTime(0, 30), QTimeZone::utc()) << "21:30";
    QTest::newRow("late evening") << saoPaulo(sunday, 23, 40) << "23:40";
    // Hours are zero-padded to two digits.
    QTest::newRow("midnight, two digits") << saoPaulo(sunday, 0, 5) << "00:05";
    // Brazil kept summer time until 2019: the zone rules of the day apply.
    QTest::newRow("summer time of 2018") << QDateTime(QDate(2018, 12, 1), QTime(12, 0), QTimeZone::utc()) << "10:00";
}

void TestDescriptions::time()
{
    QFETCH(QDateTime, instant);
    QFETCH(QString, expected);
    QCOMPARE(DayFormatter::time(instant), expected);
}

void TestDescriptions::when_data()
{
    QTest::addColumn<LocalDay>("day");
    QTest::addColumn<QDateTime>("recordedAt");
    QTest::addColumn<QString>("expected");

    // The sentence is "Gravação de", then the day label in lower case for today and yesterday,
    // then ", às" and the time.
    QTest::newRow("today, late") << sunday << saoPaulo(sunday, 23, 40) << "Gravação de hoje, às 23:40";
    QTest::newRow("yesterday") << sunday.adding(-1) << saoPaulo(sunday.adding(-1), 9, 0) << "Gravação de ontem, às 09:00";
    QTest::newRow("older day keeps the locale's case")
        << sunday.adding(-2) << saoPaulo(sunday.adding(-2), 19, 15) << "Gravação de sex., 7 de mar., às 19:15";
    // The day the recording is filed under, beside the time it was made.
    QTest::newRow("filed under another day")
        << sunday.adding(-1) << saoPaulo(sunday, 0, 30) << "Gravação de ontem, às 00:30";
}

void TestDescriptions::when()
{
    QFETCH(LocalDay, day);
    QFETCH(QDateTime, recordedAt);
    QFETCH(QString, expected);

    // Built on the filed day, with recordedAt overwritten afterwards, so the two can differ as in
    // the last row.
    Recording r = recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{}, day);
    r.recordedAt = recordedAt;
    QCOMPARE(RecordingDescription::when(r, sunday), expected);
}

void TestDescriptions::duration_data()
{
    QTest::addColumn<std::optional<double>>("seconds");
    QTest::addColumn<std::optional<QString>>("expected");

    const auto text = [](const char *s) { return std::optional<QString>(QString::fromUtf8(s)); };
    QTest::newRow("unknown") << std::optional<double>() << std::optional<QString>();
    // Durations round up to whole minutes with a floor of one: 0 and 59 s give 1 min, 60.5 s gives
    // 2, and 1834 s, about 30.6 minutes, gives 31.
    QTest::newRow("zero is never 0 min") << std::optional(0.0) << text("1 min");
    QTest::newRow("59 s") << std::optional(59.0) << text("1 min");
    QTest::newRow("exactly a minute") << std::optional(60.0) << text("1 min");
    QTest::newRow("just over a minute") << std::optional(60.5) << text("2 min");
    QTest::newRow("a sermon") << std::optional(1834.0) << text("31 min");
    // NaN, infinity and a value too large for a 64-bit integer all give no text, the same as an
    // unknown length.
    QTest::newRow("NaN") << std::optional(std::numeric_limits<double>::quiet_NaN()) << std::optional<QString>();
    QTest::newRow("infinite") << std::optional(std::numeric_limits<double>::infinity()) << std::optional<QString>();
    QTest::newRow("beyond 64 bits") << std::optional(1e300) << std::optional<QString>();
}

void TestDescriptions::duration()
{
    QFETCH(std::optional<double>, seconds);
    QFETCH(std::optional<QString>, expected);

    Recording r = recording(TitleState::Pending{}, TranscriptionState::Queued{}, SubmissionState::Waiting{});
    // audioSeconds is optional; leaving it empty is the "unknown" case.
    r.audioSeconds = seconds;
    QCOMPARE(RecordingDescription::duration(r), expected);
}

} // namespace tavrine::test

QTEST_GUILESS_MAIN(tavrine::test::TestDescriptions)
#include "tst_descriptions.moc"

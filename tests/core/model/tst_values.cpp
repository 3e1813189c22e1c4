/*
 * Data-driven tests for LocalDay, a calendar day value: building it from numbers or ISO text,
 * formatting it, mapping an instant to a day independently of the machine's zone, noon, day
 * arithmetic, the allowed submission window, ordering, hashing and its JSON form. They also cover
 * EngineSettings' rule on which server addresses are accepted. Each slot ending in _data fills a
 * table that the slot of the same name reads row by row with QFETCH, and the remaining slots check
 * fixed cases directly.
 */
#include "Model/EngineSettings.h"
#include "Model/LocalDay.h"
#include "Model/RecordJson.h"
#include "support/RecordingFixtures.h"

#include <QTest>

using namespace tavrine;
using namespace tavrine::test;

class ValuesTest : public QObject {
    Q_OBJECT

private slots:
    void dayFromComponents_data();
    void dayFromComponents();
    void dayFromIso_data();
    void dayFromIso();
    void textFormPads();
    void dayOfAnInstantIgnoresTheMachineZone_data();
    void dayOfAnInstantIgnoresTheMachineZone();
    void noonAndAdding();
    void allowedSubmissionDays();
    void ordering();
    void dayJson();
    void serverAddressRule_data();
    void serverAddressRule();
    void productionServerURL();
};

// The components are qint64 so rows can pass values far beyond int range, which fromComponents
// must reject instead of wrapping; the leap rows show that a year divisible by 100 is not leap
// unless it is also divisible by 400.
void ValuesTest::dayFromComponents_data()
{
    QTest::addColumn<qint64>("year");
    QTest::addColumn<qint64>("month");
    QTest::addColumn<qint64>("day");
    QTest::addColumn<bool>("exists");

    QTest::newRow("2025-02-29") << qint64(2025) << qint64(2) << qint64(29) << false;
    QTest::newRow("2024-02-29") << qint64(2024) << qint64(2) << qint64(29) << true;
    QTest::newRow("1900-02-29, no leap year") << qint64(1900) << qint64(2) << qint64(29) << false;
    QTest::newRow("2000-02-29") << qint64(2000) << qint64(2) << qint64(29) << true;
    QTest::newRow("month 0") << qint64(2025) << qint64(0) << qint64(1) << false;
    QTest::newRow("month 13") << qint64(2025) << qint64(13) << qint64(1) << false;
    QTest::newRow("day 0") << qint64(2025) << qint64(1) << qint64(0) << false;
    QTest::newRow("day 32") << qint64(2025) << qint64(1) << qint64(32) << false;
    QTest::newRow("31 April") << qint64(2025) << qint64(4) << qint64(31) << false;
    // Year 0 and negative years are rejected, so valid years start at 1.
    QTest::newRow("year 0") << qint64(0) << qint64(1) << qint64(1) << false;
    QTest::newRow("negative year") << qint64(-44) << qint64(3) << qint64(15) << false;
    QTest::newRow("huge year") << (qint64(1) << 40) << qint64(1) << qint64(1) << false;
    QTest::newRow("huge month") << qint64(2025) << (qint64(1) << 40) << qint64(1) << false;
}

void ValuesTest::dayFromComponents()
{
    QFETCH(qint64, year);
    QFETCH(qint64, month);
    QFETCH(qint64, day);
    QFETCH(bool, exists);

    // When a day exists, its accessors return exactly the components given, with no normalisation.
    const auto d = LocalDay::fromComponents(year, month, day);
    QCOMPARE(d.has_value(), exists);
    if (d) {
        QCOMPARE(d->year(), year);
        QCOMPARE(d->month(), month);
        QCOMPARE(d->day(), day);
    }
}

// Only three dash-separated pieces of ASCII digits are accepted, with the year at least four
// characters wide and the month and day two; "+3" passes where "3" fails, so a leading plus counts
// toward the width and "+025-+3-09" reads back as 0025-03-09.
void ValuesTest::dayFromIso_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: absent

    QTest::newRow("plain") << "2025-03-09"
                           << "2025-03-09";
    QTest::newRow("leading plus in a piece") << "+025-+3-09"
                                             << "0025-03-09";
    QTest::newRow("unpadded") << "2025-3-9"
                              << "";
    QTest::newRow("two-digit year") << "25-03-09"
                                    << "";
    QTest::newRow("no separators") << "20250309"
                                   << "";
    QTest::newRow("slashes") << "2025/03/09"
                             << "";
    QTest::newRow("four pieces") << "2025-03-09-"
                                 << "";
    QTest::newRow("empty piece") << "2025--03"
                                 << "";
    QTest::newRow("letters") << "abcd-03-09"
                             << "";
    QTest::newRow("leading blank") << " 2025-03-09"
                                   << "";
    QTest::newRow("trailing blank") << "2025-03-09 "
                                    << "";
    QTest::newRow("30 February") << "2025-02-30"
                                 << "";
    QTest::newRow("sign only") << "2025-+-09"
                               << "";
    // Digits from other scripts are rejected, even though they are numeric characters.
    QTest::newRow("other digits") << QString::fromUtf8("٢٠٢٥-03-09") << "";
    QTest::newRow("empty") << ""
                           << "";
}

void ValuesTest::dayFromIso()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const auto d = LocalDay::fromIso(text);
    // An absent result is compared as an empty string, which is what the expected column holds for
    // rejected text.
    QCOMPARE(d ? d->iso() : QString(), expected);
}

void ValuesTest::textFormPads()
{
    // The year is padded to at least four digits, and a longer year is written in full.
    QCOMPARE(LocalDay::fromComponents(2025, 3, 9)->iso(), QStringLiteral("2025-03-09"));
    QCOMPARE(LocalDay::fromComponents(800, 1, 1)->iso(), QStringLiteral("0800-01-01"));
    QCOMPARE(LocalDay::fromComponents(12345, 12, 31)->iso(), QStringLiteral("12345-12-31"));
}

void ValuesTest::dayOfAnInstantIgnoresTheMachineZone_data()
{
    QTest::addColumn<QByteArray>("machineZone");
    QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("Honolulu") << QByteArray("Pacific/Honolulu");
}

// TZ changes the machine zone that toLocalTime uses, and the day must come out the same either
// way, because fromDate does not use the machine zone; TZ is restored afterwards so later tests
// see the original.
void ValuesTest::dayOfAnInstantIgnoresTheMachineZone()
{
    QFETCH(QByteArray, machineZone);
    const QByteArray saved = qgetenv("TZ");
    qputenv("TZ", machineZone);
    // 22:30 of the 9th in the zone, three hours behind UTC.
    const QDateTime instant(QDate(2025, 3, 10), QTime(1, 30), Qt::UTC);
    // 01:30 UTC is 22:30 of the previous day in a zone three hours behind UTC, so the expected day
    // is the earlier date.
    QCOMPARE(LocalDay::fromDate(instant), day(u"2025-03-09"));
    QCOMPARE(LocalDay::fromDate(instant.toLocalTime()), day(u"2025-03-09"));
    qputenv("TZ", saved);
}

void ValuesTest::noonAndAdding()
{
    // noon() is 12:00 in that zone, expressed in UTC: 15:00 UTC now, and 14:00 UTC while
    // daylight-saving time applied.
    QCOMPARE(day(u"2025-03-09").noon(), QDateTime(QDate(2025, 3, 9), QTime(15, 0), Qt::UTC));
    // While the zone still kept daylight-saving time: noon was 14:00 UTC.
    QCOMPARE(day(u"2018-12-01").noon(), QDateTime(QDate(2018, 12, 1), QTime(14, 0), Qt::UTC));
    // adding counts calendar days, across a year end, onto a leap day, and by zero.
    QCOMPARE(day(u"2025-01-01").adding(-1), day(u"2024-12-31"));
    QCOMPARE(day(u"2024-02-28").adding(1), day(u"2024-02-29"));
    QCOMPARE(day(u"2025-03-09").adding(0), day(u"2025-03-09"));
    // Calendar days across the start of daylight-saving time (4 November 2018, at midnight).
    QCOMPARE(day(u"2018-11-03").adding(1), day(u"2018-11-04"));
    QCOMPARE(day(u"2018-11-04").adding(-1), day(u"2018-11-03"));
    QCOMPARE(day(u"2018-11-04").adding(365), day(u"2019-11-04"));
}

void ValuesTest::allowedSubmissionDays()
{
    // The window is today and the seven days before it, newest first, eight in all; the eighth day
    // back and tomorrow are both outside it.
    const QList<LocalDay> expected{day(u"2025-03-02"), day(u"2025-03-01"), day(u"2025-02-28"), day(u"2025-02-27"),
                                   day(u"2025-02-26"), day(u"2025-02-25"), day(u"2025-02-24"), day(u"2025-02-23")};
    const QList<LocalDay> allowed = LocalDay::allowedSubmissionDays(day(u"2025-03-02"));
    QCOMPARE(allowed, expected);
    QVERIFY(!allowed.contains(day(u"2025-02-22")));
    QVERIFY(!allowed.contains(day(u"2025-03-03")));
}

void ValuesTest::ordering()
{
    // Ordering is strict, so a day is not less than itself, and equal days built in different ways
    // hash the same.
    QVERIFY(day(u"2024-12-31") < day(u"2025-01-01"));
    QVERIFY(day(u"2025-02-28") < day(u"2025-03-01"));
    QVERIFY(day(u"2025-03-01") < day(u"2025-03-02"));
    QVERIFY(!(day(u"2025-03-01") < day(u"2025-03-01")));
    QCOMPARE(qHash(day(u"2025-03-01")), qHash(*LocalDay::fromComponents(2025, 3, 1)));
}

void ValuesTest::dayJson()
{
    // The JSON form is the ISO string; an impossible date is corruptedData with a message naming
    // the text, and a number is typeMismatch.
    QCOMPARE(toJson(day(u"2025-03-09")), QJsonValue(QStringLiteral("2025-03-09")));
    QCOMPARE(fromJson<LocalDay>(QJsonValue(QStringLiteral("2025-03-09"))).value(), day(u"2025-03-09"));

    const auto bad = fromJson<LocalDay>(QJsonValue(QStringLiteral("2025-02-30")));
    QVERIFY(!bad.ok());
    QCOMPARE(bad.error().kind, JsonReadError::Kind::corruptedData);
    QCOMPARE(bad.error().description, QStringLiteral("Data inválida: 2025-02-30"));

    const auto number = fromJson<LocalDay>(QJsonValue(20250309));
    QVERIFY(!number.ok());
    QCOMPARE(number.error().kind, JsonReadError::Kind::typeMismatch);
}

void ValuesTest::serverAddressRule_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");

    // https is allowed to any host, including a bare address, but needs a host; the scheme matches
    // regardless of case.
    QTest::newRow("https, any host") << "https://example.org/webhook/x" << true;
    QTest::newRow("https in capitals") << "HTTPS://example.org" << true;
    QTest::newRow("https with port and query") << "https://example.org:8443/a?b=c" << true;
    QTest::newRow("https to an address") << "https://192.0.2.7/" << true;
    QTest::newRow("https without host") << "https:///webhook" << false;
    QTest::newRow("https, path only") << "https:webhook" << false;
    QTest::newRow("http to localhost") << "http://localhost/webhook" << true;
    QTest::newRow("http to LocalHost with port") << "http://LocalHost:8080/a/b" << true;
    QTest::newRow("http in capitals to localhost") << "HTTP://localhost" << true;
    QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:5678/x?y=1" << true;
    QTest::newRow("http to 127.0.0.2") << "http://127.0.0.2/" << false;
    QTest::newRow("http to the IPv6 loopback") << "http://[::1]:8080/" << false;
    QTest::newRow("http to another host") << "http://example.org/" << false;
    QTest::newRow("http to a name ending in localhost") << "http://evil-localhost/" << false;
    QTest::newRow("http to localhost.example.org") << "http://localhost.example.org/" << false;
    QTest::newRow("http without host") << "http:///x" << false;
    QTest::newRow("ftp") << "ftp://example.org/" << false;
    QTest::newRow("file") << "file:///tmp/x" << false;
    QTest::newRow("no scheme") << "example.org/webhook" << false;
    QTest::newRow("empty") << "" << false;
}

void ValuesTest::serverAddressRule()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(EngineSettings::isAllowedServerURL(QUrl(url)), allowed);
}

void ValuesTest::productionServerURL()
{
    // The production address passes the same rule, uses https and its fixed path, and has no
    // explicit port, query or fragment.
    const QUrl &url = EngineSettings::productionServerURL();
    QVERIFY(EngineSettings::isAllowedServerURL(url));
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.path(), QStringLiteral("/webhook/tavrine-lo-app"));
    QVERIFY(url.port() == -1 && !url.hasQuery() && !url.hasFragment());
}

QTEST_GUILESS_MAIN(ValuesTest)
#include "tst_values.moc"

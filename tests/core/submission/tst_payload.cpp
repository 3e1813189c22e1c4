/*
 * Checks how a submission payload is built from a recording and how the API client turns it into a
 * compact JSON body. Each test starts from the fixed payload(), changes one field, encodes it, and
 * compares the raw text of one member through member(). That makes number formatting, string
 * escaping and the rendering of the recording time checked byte for byte. Data-driven rows pin the
 * clamping of audio seconds, the local offset written for an instant, and the two inputs for which
 * encodeBody gives no body.
 */
#include "SubmissionTesting.h"

#include "Engine/APIClient.h"
#include "Engine/SubmissionPayload.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tavrine;
using namespace tavrine::test;

namespace {

// Test dates are fixed, valid calendar days, so the optional from fromComponents is read directly.
LocalDay day(int y, int m, int d)
{
    return *LocalDay::fromComponents(y, m, d);
}

// The baseline for every test. Its audioSeconds of 1834.5 lies inside the encoder's range, so it
// is written unchanged, as the fraction row shows.
SubmissionPayload payload()
{
    return SubmissionPayload{
        .submissionID = QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")),
        .title = QStringLiteral("VAIDADE"),
        .day = day(2025, 3, 9),
        .recordedAt = QDateTime(QDate(2025, 3, 9), QTime(13, 15), Qt::UTC),
        .audioSeconds = 1834.5,
        .transcript = QStringLiteral("texto"),
    };
}

// Only encodeBody is used, so the URL, version, null argument and timeout do not affect the body.
// A nullopt becomes a marker text that no member lookup matches, so an unexpected failure shows up
// as a mismatch.
QByteArray encode(const SubmissionPayload &p)
{
    const APIClient client(QUrl(QStringLiteral("https://example.org/hook")), QStringLiteral("1.0.0"), nullptr,
                           std::chrono::seconds(60));
    return client.encodeBody(p).value_or(QByteArrayLiteral("<not encodable>"));
}

// The text of one member in the compact body: a number or a whole string with its quotes.
QByteArray member(const QByteArray &body, const char *key)
{
    // The key goes into the pattern unescaped, so keys must be plain words. The capture is either
    // a quoted string, where a backslash pair never ends it, or the raw run up to the next comma
    // or brace, which covers numbers. No space is allowed after the colon because the body is
    // compact.
    const QRegularExpression re(QStringLiteral("\"%1\":(\"(?:[^\"\\\\]|\\\\.)*\"|[^,}]*)").arg(QLatin1String(key)));
    // With no match, captured(1) is empty, so a missing member compares as an empty array.
    return re.match(QString::fromUtf8(body)).captured(1).toUtf8();
}

} // namespace

class TestPayload : public QObject {
    Q_OBJECT

private slots:
    void fromRecording();
    void escaping();
    void audioSeconds_data();
    void audioSeconds();
    void recordedAt_data();
    void recordedAt();
    void notEncodable_data();
    void notEncodable();
};

void TestPayload::fromRecording()
{
    Recording recording = readyRecording(day(2025, 3, 9), std::nullopt);
    const SubmissionPayload provided = SubmissionPayload::from(recording, QStringLiteral("o texto"));
    QCOMPARE(provided.submissionID, recording.submissionID);
    QCOMPARE(provided.title, QStringLiteral("VAIDADE DAS VAIDADES"));
    QCOMPARE(provided.day, recording.day);
    QCOMPARE(provided.recordedAt, recording.recordedAt);
    // The recording's duration is not carried over: from() leaves zero here, which the encoder
    // raises to its floor, as the absent row shows.
    QCOMPARE(provided.audioSeconds, 0.0);
    QCOMPARE(provided.transcript, QStringLiteral("o texto"));

    // The server's key is the submission id, never the recording's own id; lower case.
    const QByteArray body = encode(provided);
    // The expected text is built the same way the body writes the id: no braces, lower case,
    // wrapped in quotes.
    QCOMPARE(member(body, "submission_id"),
             '"' + recording.submissionID.toString(QUuid::WithoutBraces).toLower().toUtf8() + '"');
    QVERIFY(!body.contains(recording.id.toString(QUuid::WithoutBraces).toUtf8()));

    // Pending, ignored and an empty provided title all give an empty title, and the body still
    // writes the member as an empty string instead of dropping it.
    for (const TitleState &title : {TitleState(TitleState::Pending{}), TitleState(TitleState::Ignored{}),
                                    TitleState(TitleState::Provided{QString()})}) {
        recording.title = title;
        const SubmissionPayload p = SubmissionPayload::from(recording, QStringLiteral("t"));
        QCOMPARE(p.title, QString());
        QCOMPARE(member(encode(p), "title"), QByteArrayLiteral("\"\""));
    }
}

void TestPayload::escaping()
{
    SubmissionPayload p = payload();
    p.title = QStringLiteral("ATOS 2/4 \"PENTECOSTES\"");
    p.transcript = QStringLiteral("linha\num\ttab\\barra\r\x01 ação ✅ 😀 </script>");
    const QByteArray body = encode(p);
    QCOMPARE(member(body, "title"), QByteArrayLiteral(R"("ATOS 2/4 \"PENTECOSTES\"")"));
    QCOMPARE(member(body, "transcript"), QByteArray(R"("linha\num\ttab\\barra\r\u0001 ação ✅ 😀 </script>")"));
    // Forward slashes are never escaped, so both the 2/4 in the title and the closing tag stay
    // literal.
    QVERIFY(!body.contains("\\/"));
}

void TestPayload::audioSeconds_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QByteArray>("written");

    // Anything below 0.1, zero and negatives included, is written as 0.1. Anything above 43200,
    // infinity included, is written as 43200.
    QTest::newRow("absent (0)") << 0.0 << QByteArray("0.1");
    QTest::newRow("below the floor") << 0.05 << QByteArray("0.1");
    QTest::newRow("negative") << -3.0 << QByteArray("0.1");
    QTest::newRow("floor") << 0.1 << QByteArray("0.1");
    QTest::newRow("fraction") << 1834.5 << QByteArray("1834.5");
    // A whole value is written with no fractional part, not as 60.0.
    QTest::newRow("whole") << 60.0 << QByteArray("60");
    // This double needs seventeen significant digits to read back unchanged, so the encoder must
    // write its shortest exact form, not a fixed precision.
    QTest::newRow("shortest round trip") << 61.123456789012344 << QByteArray("61.123456789012344");
    QTest::newRow("ceiling") << 43200.0 << QByteArray("43200");
    QTest::newRow("above the ceiling") << 50000.0 << QByteArray("43200");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QByteArray("43200");
}

void TestPayload::audioSeconds()
{
    QFETCH(double, seconds);
    QFETCH(QByteArray, written);
    SubmissionPayload p = payload();
    p.audioSeconds = seconds;
    QCOMPARE(member(encode(p), "audio_seconds"), written);
}

void TestPayload::recordedAt_data()
{
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QByteArray>("written");

    // The instant is always written at a fixed local offset. For example, 13:15 UTC is written as
    // 10:15-03:00.
    QTest::newRow("utc instant in the zone")
        << QDateTime(QDate(2025, 3, 9), QTime(13, 15), Qt::UTC) << QByteArray("\"2025-03-09T10:15:00-03:00\"");
    // 01:30 UTC falls at 22:30 on the previous local day, and the date part follows it back.
    QTest::newRow("previous day in the zone")
        << QDateTime(QDate(2025, 3, 10), QTime(1, 30), Qt::UTC) << QByteArray("\"2025-03-09T22:30:00-03:00\"");
    // Milliseconds are cut, not rounded: 59.999 s is written as 59.
    QTest::newRow("fraction dropped") << QDateTime(QDate(2025, 3, 9), QTime(13, 15, 59, 999), Qt::UTC)
                                      << QByteArray("\"2025-03-09T10:15:59-03:00\"");
    // 14:15 in the Lisbon zone at this time of year is 14:15 UTC, so it is written as 11:15-03:00
    // like any other instant.
    QTest::newRow("other zone") << QDateTime(QDate(2025, 3, 9), QTime(14, 15), QTimeZone("Europe/Lisbon"))
                                << QByteArray("\"2025-03-09T11:15:00-03:00\"");
    // Summer time was still kept in 2018.
    QTest::newRow("historic summer time")
        << QDateTime(QDate(2018, 12, 1), QTime(12, 0), Qt::UTC) << QByteArray("\"2018-12-01T10:00:00-02:00\"");
}

void TestPayload::recordedAt()
{
    QFETCH(QDateTime, instant);
    QFETCH(QByteArray, written);
    SubmissionPayload p = payload();
    p.recordedAt = instant;
    QCOMPARE(member(encode(p), "recorded_at"), written);
}

void TestPayload::notEncodable_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QDateTime>("instant");

    // NaN is not clamped the way infinity is; it makes the whole body unencodable, as a null
    // instant does.
    QTest::newRow("duration not a number") << std::nan("") << QDateTime(QDate(2025, 3, 9), QTime(13, 15), Qt::UTC);
    QTest::newRow("no recording time") << 60.0 << QDateTime();
}

void TestPayload::notEncodable()
{
    QFETCH(double, seconds);
    QFETCH(QDateTime, instant);
    SubmissionPayload p = payload();
    p.audioSeconds = seconds;
    p.recordedAt = instant;
    // encodeBody is called directly because encode() would hide a nullopt behind its marker text.
    const APIClient client(QUrl(QStringLiteral("https://example.org/hook")), QStringLiteral("1.0.0"), nullptr,
                           std::chrono::seconds(60));
    QCOMPARE(client.encodeBody(p), std::nullopt);
}

QTEST_GUILESS_MAIN(TestPayload)
#include "tst_payload.moc"

/*
 * Checks the JSON form of recordings and engine settings from both sides: encoding then decoding
 * must give back equal values, written members must have fixed names and shapes, and malformed
 * input must fail with a specific error kind and path. Enum-like states are written as an object
 * with a single case key whose object holds the payload, with unlabeled payloads under "_0". The
 * stored bytes are compared against Qt's own indented writer with slashes escaped. Most tests
 * start from one worked example and change a single member, either on the Recording or, through
 * replaced(), on its JSON object.
 */
#include "Model/RecordJson.h"
#include "support/RecordingFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tavrine;
using namespace tavrine::test;

// Registering both types lets them serve as QTest data columns and be fetched with QFETCH in the
// data-driven tests below.
Q_DECLARE_METATYPE(tavrine::Recording)
Q_DECLARE_METATYPE(tavrine::JsonReadError::Kind)

namespace {

// The recording of the worked example: titled, transcribed, waiting to retry while offline,
// recorded at 09:00 in the zone on 9 March 2025, 1834 seconds long.
Recording example()
{
    // workedExample expects recordedAt to be written as 2025-03-09T12:00:00Z, so noon of this day
    // lies at 15:00 UTC and the three-hour step back lands on 12:00 UTC. detectedAt and the retry
    // time are whole seconds, so the example passes through the whole-second date form unchanged.
    return Recording{
        .id = QUuid(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b")),
        .submissionID = QUuid(QStringLiteral("0a1b2c3d-4e5f-4061-9728-394a5b6c7d8e")),
        .fileURL = QUrl::fromLocalFile(QStringLiteral("/home/ana/Vídeos/2025-03-09 09-00-00.mkv")),
        .detectedAt = QDateTime(QDate(2025, 3, 9), QTime(12, 31, 7), Qt::UTC),
        .recordedAt = day(u"2025-03-09").noon().addSecs(-3 * 3600),
        .day = day(u"2025-03-09"),
        .audioSeconds = 1834.0,
        .title = TitleState::Provided{QStringLiteral("O SEMEADOR SAIU A SEMEAR")},
        .transcription = TranscriptionState::Done{},
        .submission = SubmissionState::Retrying{QDateTime(QDate(2025, 3, 9), QTime(12, 35, 7), Qt::UTC),
                                                RetryReason::offline},
    };
}

// The example's JSON object is the document that readingRules and historyDocument edit before
// reading it back.
QJsonObject exampleObject()
{
    return toJson(example()).toObject();
}

QString compact(const QJsonValue &value)
{
    // A document needs an object or array at top level, so the value is wrapped under a one-letter
    // key and cut out again afterwards.
    const QJsonObject wrapper{{QStringLiteral("v"), value}};
    const QByteArray bytes = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    // Compact output is {"v":VALUE}; the first five bytes are {"v": and the last is the closing
    // brace. For 1834 the bytes are {"v":1834}, ten long, and mid(5, 4) gives 1834.
    return QString::fromUtf8(bytes.mid(5, bytes.size() - 6)); // strip {"v": and }
}

// The value with the member at `path` replaced; an undefined value removes the member.
QJsonValue replaced(const QJsonValue &root, QStringList path, const QJsonValue &value)
{
    // An empty path means the value replaces the whole document, which is how a record can be
    // turned into an array.
    if (path.isEmpty())
        return value;
    // A non-object at the current step reads as an empty object, so a path through a member that
    // is absent creates the objects it needs.
    QJsonObject object = root.toObject();
    const QString key = path.takeFirst();
    // Only the last step removes; earlier steps rebuild each object around the edited child. For
    // {"submission","retrying","reason"} with "x", the reason inside retrying becomes "x" and
    // every other member is kept.
    if (path.isEmpty() && value.isUndefined())
        object.remove(key);
    else
        object.insert(key, replaced(object.value(key), path, value));
    return object;
}

QJsonValue parsed(const char *json)
{
    QJsonParseError error;
    // Wrapping the fixture in brackets lets bare scalars and null parse as well as objects; the
    // first element is the fixture itself.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + json + "]", &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture %s", json);
    return doc.array().at(0);
}

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which QTest then runs
// once per row.
class JsonTest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void workedExample();
    void storedBytes();
    void storedFormIsQtsDocumentForm();
    void readingRules_data();
    void readingRules();
    void dateTimeForms_data();
    void dateTimeForms();
    void wholeSecondsOnly();
    void historyDocument();
    void writerRefusesWhatCannotBeRead_data();
    void writerRefusesWhatCannotBeRead();
    void settings();
};

void JsonTest::roundTrip_data()
{
    QTest::addColumn<Recording>("recording");

    // Copies the worked example and applies one change, so each row differs from the example only
    // in the members the lambda touches.
    const auto with = [](auto change) {
        Recording r = example();
        change(r);
        return r;
    };
    QTest::newRow("worked example") << example();
    // Pending, queued and waiting are the payload-free cases, and without audioSeconds the member
    // must be omitted and read back as empty.
    QTest::newRow("fresh: no audio length") << with([](Recording &r) {
        r.audioSeconds.reset();
        r.title = TitleState::Pending{};
        r.transcription = TranscriptionState::Queued{};
        r.submission = SubmissionState::Waiting{};
    });
    // Seventeen significant digits check that the written number keeps the full double, not a
    // rounded form.
    QTest::newRow("fractional audio length") << with([](Recording &r) { r.audioSeconds = 61.123456789012345; });
    QTest::newRow("zero audio length") << with([](Recording &r) { r.audioSeconds = 0.0; });
    QTest::newRow("title ignored") << with([](Recording &r) { r.title = TitleState::Ignored{}; });
    // An empty title is still a provided title and must stay distinct from the pending and ignored
    // cases.
    QTest::newRow("empty title") << with([](Recording &r) { r.title = TitleState::Provided{QString()}; });
    QTest::newRow("title with slashes, quotes and backslashes") << with([](Recording &r) {
        r.title = TitleState::Provided{QStringLiteral("A/B \"C\" \\/ D\\ ÇÃO \u2705 \U0001F64F")};
    });
    QTest::newRow("extracting") << with([](Recording &r) { r.transcription = TranscriptionState::Extracting{}; });
    // One third has no short decimal form, so it checks that progress round-trips exactly; 0 and 1
    // are the ends.
    for (double p : {0.0, 0.42, 1.0 / 3.0, 1.0}) {
        QTest::addRow("transcribing %g", p)
            << with([p](Recording &r) { r.transcription = TranscriptionState::Transcribing{p}; });
    }
    // Every failure and every result case gets its own row, named after its raw value, so adding a
    // case adds a row.
    for (TranscriptionFailure f : allCases<TranscriptionFailure>()) {
        QTest::addRow("failed %s", qPrintable(rawValue(f)))
            << with([f](Recording &r) { r.transcription = TranscriptionState::Failed{f}; });
    }
    QTest::newRow("sending") << with([](Recording &r) { r.submission = SubmissionState::Sending{}; });
    for (SubmissionResult result : allCases<SubmissionResult>()) {
        QTest::addRow("sent %s", qPrintable(rawValue(result)))
            << with([result](Recording &r) { r.submission = SubmissionState::Sent{result}; });
    }
    QTest::newRow("retrying, server unavailable") << with([](Recording &r) {
        r.submission = SubmissionState::Retrying{QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC),
                                                 RetryReason::serverUnavailable};
    });
    // ServerRejection takes status, error and server message, the last two optional. Rows cover
    // both absent, each present alone, a status of zero or below, and empty strings, which must
    // stay distinct from absent ones.
    const AttentionReason reasons[] = {
        AttentionReason::TooLarge{},
        AttentionReason::TranscriptTooShort{},
        AttentionReason::TranscriptTooLong{},
        AttentionReason::DayOutOfRange{},
        AttentionReason::Rejected{ServerRejection{0, std::nullopt, std::nullopt}},
        AttentionReason::Rejected{ServerRejection{422, QStringLiteral("title_does_not_fit"), std::nullopt}},
        AttentionReason::Rejected{ServerRejection{400, std::nullopt, QStringLiteral("só texto / e mais")}},
        AttentionReason::Rejected{ServerRejection{-1, QString(), QString()}},
    };
    // The reasons have no printable name, so rows are numbered.
    int i = 0;
    for (const AttentionReason &reason : reasons) {
        QTest::addRow("needs attention %d", i++)
            << with([reason](Recording &r) { r.submission = SubmissionState::NeedsAttention{reason}; });
    }
    // Characters that have meaning in a URL must survive percent-encoding; roundTrip also compares
    // fileName, so the decoded path itself is checked.
    QTest::newRow("file name with blanks, #, ?, % and accents")
        << with([](Recording &r) { r.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/a b#c?d%20e ç.mkv")); });
    // The combining tilde follows a plain o; fileName must come back in that decomposed form, not
    // normalized.
    QTest::newRow("file name in decomposed form")
        << with([](Recording &r) { r.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/Sermo\u0303es.mp4")); });
    // QDateTime equality compares instants, so this row needs only the instant to survive,
    // whatever zone the value is read back in.
    QTest::newRow("dates with an offset")
        << with([](Recording &r) { r.detectedAt = QDateTime(QDate(2025, 3, 9), QTime(9, 31, 7), LocalDay::timeZone()); });
    // Year 1 and year 9999 are the edges of the date form; dateTimeForms checks that values just
    // outside are refused.
    QTest::newRow("first and last storable years") << with([](Recording &r) {
        r.recordedAt = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        r.detectedAt = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
        r.day = *LocalDay::fromComponents(1, 1, 1);
    });
}

void JsonTest::roundTrip()
{
    QFETCH(Recording, recording);

    // The single record goes through the same list encoder and decoder used for stored histories.
    const auto bytes = encodeRecordings({recording});
    // error() is read only when the result failed; on success the message is empty.
    QVERIFY2(bytes.ok(), bytes.ok() ? "" : qPrintable(bytes.error().path + u' ' + bytes.error().description));
    const auto back = decodeRecordings(bytes.value());
    QVERIFY2(back.ok(), back.ok() ? "" : qPrintable(back.error().path + u' ' + back.error().description));
    QCOMPARE(back.value().size(), 1);
    QVERIFY(back.value().at(0) == recording);
    // The file name is compared on its own so the decoded path must match exactly, character for
    // character.
    QCOMPARE(back.value().at(0).fileName(), recording.fileName());
}

void JsonTest::workedExample()
{
    const QJsonObject object = exampleObject();
    // QJsonObject::keys is sorted, so this pins the exact member set and that there are ten of
    // them.
    QCOMPARE(object.keys(), (QStringList{"audioSeconds", "day", "detectedAt", "fileURL", "id", "recordedAt",
                                         "submission", "submissionID", "title", "transcription"}));
    // A whole-number double is written without a fraction; UTC date-times are whole seconds ending
    // in Z.
    QCOMPARE(compact(object.value("audioSeconds")), QStringLiteral("1834"));
    QCOMPARE(compact(object.value("day")), QStringLiteral("\"2025-03-09\""));
    QCOMPARE(compact(object.value("detectedAt")), QStringLiteral("\"2025-03-09T12:31:07Z\""));
    QCOMPARE(compact(object.value("recordedAt")), QStringLiteral("\"2025-03-09T12:00:00Z\""));
    // The path is percent-encoded as UTF-8: the accented letter becomes two escaped bytes and the
    // blank becomes %20.
    QCOMPARE(object.value("fileURL").toString(),
             QStringLiteral("file:///home/ana/V%C3%ADdeos/2025-03-09%2009-00-00.mkv"));
    // Identifiers are written in upper case without braces.
    QCOMPARE(object.value("id").toString(), QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"));
    QCOMPARE(object.value("submissionID").toString(), QStringLiteral("0A1B2C3D-4E5F-4061-9728-394A5B6C7D8E"));
    // A case with labeled values writes them under their labels, here nextAttempt and reason; a
    // case with one unlabeled value uses "_0".
    QCOMPARE(compact(object.value("submission")),
             QStringLiteral(R"({"retrying":{"nextAttempt":"2025-03-09T12:35:07Z","reason":"offline"}})"));
    QCOMPARE(compact(object.value("title")), QStringLiteral(R"({"provided":{"_0":"O SEMEADOR SAIU A SEMEAR"}})"));
    QCOMPARE(compact(object.value("transcription")), QStringLiteral(R"({"done":{}})"));

    Recording refused = example();
    refused.submission = SubmissionState::NeedsAttention{
        AttentionReason::Rejected{ServerRejection{422, QStringLiteral("title_does_not_fit"), std::nullopt}}};
    // Nested cases repeat the shape: needsAttention holds the reason under "_0", and rejected
    // holds the rejection under "_0". The absent server message is left out, not written as null.
    QCOMPARE(
        compact(toJson(refused).toObject().value("submission")),
        QStringLiteral(R"({"needsAttention":{"_0":{"rejected":{"_0":{"error":"title_does_not_fit","status":422}}}}})"));

    Recording fresh = example();
    fresh.audioSeconds.reset();
    fresh.title = TitleState::Pending{};
    fresh.transcription = TranscriptionState::Queued{};
    fresh.submission = SubmissionState::Waiting{};
    const QJsonObject freshObject = toJson(fresh).toObject();
    // An absent audio length omits the member entirely.
    QVERIFY(!freshObject.contains("audioSeconds"));
    QCOMPARE(compact(freshObject.value("title")), QStringLiteral(R"({"pending":{}})"));
    QCOMPARE(compact(freshObject.value("transcription")), QStringLiteral(R"({"queued":{}})"));
    QCOMPARE(compact(freshObject.value("submission")), QStringLiteral(R"({"waiting":{}})"));

    const QJsonValue failed = toJson(TranscriptionState(TranscriptionState::Failed{TranscriptionFailure::noAudio}));
    QCOMPARE(compact(failed), QStringLiteral(R"({"failed":{"_0":"noAudio"}})"));
    // Sent writes the raw value with an underscore, not the camel-case case name.
    QCOMPARE(compact(toJson(SubmissionState(SubmissionState::Sent{SubmissionResult::duplicateSubmission}))),
             QStringLiteral(R"({"sent":{"_0":"duplicate_submission"}})"));
    QCOMPARE(compact(toJson(TranscriptionState(TranscriptionState::Transcribing{0.25}))),
             QStringLiteral(R"({"transcribing":{"progress":0.25}})"));
}

void JsonTest::storedBytes()
{
    Recording r = example();
    // All three rejection members are set so the deepest indent holds exactly three keys.
    r.submission = SubmissionState::NeedsAttention{
        AttentionReason::Rejected{ServerRejection{422, QStringLiteral("invalid_title"), QStringLiteral("use A/B")}}};
    // value() is taken unchecked; this example is known to encode.
    const QByteArray bytes = encodeRecordings({r}).value();

    // Every slash inside a string is escaped; none is left bare.
    QVERIFY(bytes.contains(R"("file:\/\/\/home\/ana\/V%C3%ADdeos\/2025-03-09%2009-00-00.mkv")"));
    QVERIFY(bytes.contains(R"("use A\/B")"));
    // With every escaped slash removed, no slash may remain anywhere, so none is written bare even
    // outside the two strings checked above.
    QVERIFY(!QByteArray(bytes).replace("\\/", "").contains('/'));
    // Pretty-printed, one member per line, members in sorted key order at every level.
    QVERIFY(!bytes.contains("null"));
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    QHash<qsizetype, QStringList> keysByIndent;
    // Captures the leading blanks and the key of each line that begins a member, so keys can be
    // grouped by depth.
    static const QRegularExpression member(QStringLiteral("^( *)\"([^\"]+)\":"));
    for (const QString &line : lines) {
        const auto m = member.match(line);
        if (m.hasMatch())
            keysByIndent[m.capturedLength(1)].append(m.captured(2));
    }
    // The history array puts each record at four blanks and its members at eight. Submission then
    // nests needsAttention at 12, its "_0" at 16, rejected at 20, its "_0" at 24 and the
    // rejection's members at 28; title's "_0" also sits at 16, which is why 16 is not checked.
    const QStringList top = keysByIndent.value(8);
    QCOMPARE(top.size(), 10);
    QStringList sorted = top;
    sorted.sort();
    // Keys are collected in file order, so equality with the sorted copy shows they are written
    // sorted.
    QCOMPARE(top, sorted);
    QCOMPARE(keysByIndent.value(24), (QStringList{"_0"}));
    QCOMPARE(keysByIndent.value(28), (QStringList{"error", "serverMessage", "status"}));
}

// The stored form is written by hand for speed; it must stay byte for byte what Qt's own
// document writer gives, slashes escaped, so that files written before and after read and
// compare the same.
void JsonTest::storedFormIsQtsDocumentForm()
{
    // Qt's indented writer leaves slashes bare, so the reference escapes each one; in JSON a slash
    // can only occur inside a string, so the replacement touches no structure.
    const auto reference = [](const QJsonValue &document) {
        QByteArray bytes = document.isArray() ? QJsonDocument(document.toArray()).toJson(QJsonDocument::Indented)
                                              : QJsonDocument(document.toObject()).toJson(QJsonDocument::Indented);
        return bytes.replace('/', "\\/");
    };
    const auto with = [](auto change) {
        Recording r = example();
        change(r);
        return r;
    };

    QList<Recording> history;
    // The lengths cover negative zero, large whole numbers, one past 2^53 which a double cannot
    // hold exactly, the smallest subnormal and repeating fractions; each must be formatted exactly
    // as Qt formats it.
    const double lengths[] = {
        0.0, -0.0, 1834.0, 3600.0, 1e6, 1e21, 1.0 / 3.0, 61.123456789012345, 9007199254740993.0, 4.9e-324, 12345678.9};
    for (double seconds : lengths)
        history << with([=](Recording &r) { r.audioSeconds = seconds; });
    history << with([](Recording &r) { r.audioSeconds.reset(); });
    // Texts cover control characters that need escapes, line and paragraph separators,
    // noncharacters, the highest code point and a closing script tag, each of which the hand
    // writer must escape or pass through as Qt does.
    const QString texts[] = {
        QString(),
        QStringLiteral("A/B \"C\" \\/ D\\ ÇÃO \u2705 \U0001F64F"),
        QStringLiteral("tab\tnew\nline\rcr\bback\fform\u0001\u001f\u007f end"),
        QStringLiteral("\u2028\u2029\uFFFE\uFFFF\uFDD0 \U0010FFFF </script>"),
    };
    for (const QString &text : texts) {
        history << with([&](Recording &r) {
            r.title = TitleState::Provided{text};
            r.submission = SubmissionState::NeedsAttention{
                AttentionReason::Rejected{ServerRejection{-2147483647 - 1, text, text}}};
        });
    }
    history << with([](Recording &r) {
        r.title = TitleState::Ignored{};
        r.transcription = TranscriptionState::Transcribing{0.4200000000000001};
        r.submission = SubmissionState::Sent{SubmissionResult::duplicateSubmission};
        r.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/a b/ção #1?.mp4"));
        r.detectedAt = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
        // 20:59:59 at three hours behind UTC is 23:59:59 UTC on the last day of 9999, so it is
        // still inside the storable range.
        r.recordedAt = QDateTime(QDate(9999, 12, 31), QTime(20, 59, 59), Qt::OffsetFromUTC, -3 * 3600);
    });
    for (TranscriptionFailure f : allCases<TranscriptionFailure>())
        history << with([f](Recording &r) { r.transcription = TranscriptionState::Failed{f}; });
    history << with([](Recording &r) { r.submission = SubmissionState::NeedsAttention{AttentionReason::TooLarge{}}; });

    QJsonArray array;
    for (const Recording &r : std::as_const(history))
        array.append(toJson(r));
    // The history encoder, the empty history and the generic encoder must all match the reference
    // byte for byte.
    QCOMPARE(encodeRecordings(history).value(), reference(array));
    QCOMPARE(encodeRecordings({}).value(), reference(QJsonArray()));
    QCOMPARE(storedjson::encode(array).value(), reference(array));
    // Other shapes: empty containers at depth, integers and doubles held as such.
    const QJsonObject other{{QStringLiteral("a"), QJsonObject()},
                            {QStringLiteral("b"), QJsonArray{QJsonArray(), 7, 7.5, true, false, qint64(1) << 53}},
                            {QStringLiteral("c/d"), QJsonObject{{QStringLiteral("x"), -1}}}};
    QCOMPARE(storedjson::encode(other).value(), reference(other));
}

void JsonTest::readingRules_data()
{
    // Each row edits the example at path, reads it, and states whether it reads and, if not, with
    // which kind and optionally which description.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QJsonValue>("value"); // undefined: the member is removed
    QTest::addColumn<bool>("reads");
    QTest::addColumn<JsonReadError::Kind>("kind");
    QTest::addColumn<QString>("description"); // checked when not empty

    using Kind = JsonReadError::Kind;
    const QString oneKey = QStringLiteral("Invalid number of keys found, expected one.");
    const QJsonValue removed(QJsonValue::Undefined);
    const auto ok = [](const char *name, QStringList path, QJsonValue value) {
        // The kind column is not checked for rows that read; corruptedData only fills it.
        QTest::newRow(name) << path << value << true << Kind::corruptedData << QString();
    };
    const auto fails = [](const char *name, QStringList path, QJsonValue value, Kind kind, QString description = {}) {
        QTest::newRow(name) << path << value << false << kind << description;
    };

    // Every required member must fail as keyNotFound when absent and valueNotFound when null,
    // kinds that differ by whether the key is there.
    for (const char *key :
         {"id", "submissionID", "fileURL", "detectedAt", "recordedAt", "day", "title", "transcription", "submission"}) {
        fails(qPrintable(QStringLiteral("missing ") + key), {key}, removed, Kind::keyNotFound);
        fails(qPrintable(QStringLiteral("null ") + key), {key}, QJsonValue::Null, Kind::valueNotFound);
    }
    // audioSeconds is optional: absent and null both read, but a string does not.
    ok("missing audioSeconds", {"audioSeconds"}, removed);
    ok("null audioSeconds", {"audioSeconds"}, QJsonValue::Null);
    fails("audioSeconds as text", {"audioSeconds"}, "1834", Kind::typeMismatch);
    // Unknown members are ignored rather than refused.
    ok("unknown key", {"note"}, "anything");
    fails("record is an array", {}, QJsonArray{}, Kind::typeMismatch);

    fails("id as a number", {"id"}, 42, Kind::typeMismatch);
    // Identifiers must be the 36-character hyphenated form; either letter case reads, while
    // braces, missing hyphens, blanks and non-hex digits are refused as corrupted data.
    ok("id in lower case", {"id"}, "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b");
    fails("id with braces", {"id"}, "{6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B}", Kind::corruptedData);
    fails("id without hyphens", {"id"}, "6F1C2A3B4D5E4F608A7B9C0D1E2F3A4B", Kind::corruptedData);
    fails("id with a blank", {"id"}, " 6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", Kind::corruptedData);
    fails("id not hexadecimal", {"id"}, "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4G", Kind::corruptedData);
    fails("id with a path in it", {"submissionID"}, "../../../../etc/passwd-0000-0000-0000", Kind::corruptedData);

    // The description is checked here because it quotes the offending text; a date-time where a
    // day is expected is refused, not truncated.
    fails("day not a day", {"day"}, "2025-02-30", Kind::corruptedData, QStringLiteral("Data inválida: 2025-02-30"));
    fails("day as a number", {"day"}, 20250309, Kind::typeMismatch);
    fails("day as a date-time", {"day"}, "2025-03-09T12:00:00Z", Kind::corruptedData,
          QStringLiteral("Data inválida: 2025-03-09T12:00:00Z"));

    // Only absolute local file URLs with no host, no query and no encoded NUL read; a bare path is
    // refused too.
    fails("relative file location", {"fileURL"}, "Videos/a.mkv", Kind::corruptedData);
    fails("remote file location", {"fileURL"}, "https://example.org/a.mkv", Kind::corruptedData);
    fails("file location on a host", {"fileURL"}, "file://server/a.mkv", Kind::corruptedData);
    fails("file location with a query", {"fileURL"}, "file:///a.mkv?x=1", Kind::corruptedData);
    fails("file location with a NUL", {"fileURL"}, "file:///a%00b.mkv", Kind::corruptedData);
    fails("bare path", {"fileURL"}, "/home/ana/a.mkv", Kind::corruptedData);
    fails("empty file location", {"fileURL"}, "", Kind::corruptedData);

    fails("title as a string", {"title"}, "pending", Kind::typeMismatch);
    // Any object that does not hold exactly one known case key gets the same description, whether
    // it has none, an unknown one, two, or one in another letter case.
    fails("no case key", {"title"}, QJsonObject{}, Kind::typeMismatch, oneKey);
    fails("only a key that is no case", {"title"}, parsed(R"({"note":{}})"), Kind::typeMismatch, oneKey);
    fails("two case keys", {"title"}, parsed(R"({"pending":{},"ignored":{}})"), Kind::typeMismatch, oneKey);
    fails("case name in other letter case", {"title"}, parsed(R"({"Pending":{}})"), Kind::typeMismatch, oneKey);
    // Once exactly one case key is found, other members beside it, and members inside a
    // payload-free case, are ignored.
    ok("case key and an unknown key", {"title"}, parsed(R"({"pending":{},"note":1})"));
    ok("case without values, with members", {"title"}, parsed(R"({"pending":{"x":1}})"));
    fails("case value null", {"title"}, parsed(R"({"pending":null})"), Kind::typeMismatch);
    fails("case value true", {"title"}, parsed(R"({"pending":true})"), Kind::typeMismatch);
    // Payload members are checked like record members: absent gives keyNotFound, wrong type gives
    // typeMismatch.
    fails("provided without text", {"title"}, parsed(R"({"provided":{}})"), Kind::keyNotFound);
    fails("provided with a number", {"title"}, parsed(R"({"provided":{"_0":7}})"), Kind::typeMismatch);
    // A lone surrogate escape is refused as corrupted, while an escaped surrogate pair reads as
    // one character.
    fails("provided with an unpaired surrogate", {"title"}, parsed(R"({"provided":{"_0":"A\ud800B"}})"),
          Kind::corruptedData);
    ok("provided with a surrogate pair", {"title"}, parsed(R"({"provided":{"_0":"\ud83d\ude4f"}})"));
    ok("provided with extra members", {"title"}, parsed(R"({"provided":{"_0":"X","_1":"Y"}})"));

    fails("transcribing without progress", {"transcription"}, parsed(R"({"transcribing":{}})"), Kind::keyNotFound);
    fails("progress as text", {"transcription"}, parsed(R"({"transcribing":{"progress":"0.5"}})"), Kind::typeMismatch);
    fails("unknown failure", {"transcription"}, parsed(R"({"failed":{"_0":"boom"}})"), Kind::corruptedData);
    fails("failure in other letter case", {"transcription"}, parsed(R"({"failed":{"_0":"NoAudio"}})"),
          Kind::corruptedData);

    // Reading matches raw values only, so the case name, though it looks right, is refused.
    fails("sent with the case name", {"submission"}, parsed(R"({"sent":{"_0":"duplicateSubmission"}})"),
          Kind::corruptedData);
    ok("sent with the raw value", {"submission"}, parsed(R"({"sent":{"_0":"duplicate_submission"}})"));
    fails("retrying without reason", {"submission"}, parsed(R"({"retrying":{"nextAttempt":"2025-03-09T12:35:07Z"}})"),
          Kind::keyNotFound);
    fails("retrying with an unknown reason", {"submission"},
          parsed(R"({"retrying":{"nextAttempt":"2025-03-09T12:35:07Z","reason":"Offline"}})"), Kind::corruptedData);
    fails("retrying with a bad date", {"submission"},
          parsed(R"({"retrying":{"nextAttempt":"2025-03-09","reason":"offline"}})"), Kind::corruptedData);
    fails("needs attention without reason", {"submission"}, parsed(R"({"needsAttention":{}})"), Kind::keyNotFound);
    fails("attention reason with two keys", {"submission"},
          parsed(R"({"needsAttention":{"_0":{"tooLarge":{},"dayOutOfRange":{}}}})"), Kind::typeMismatch, oneKey);
    ok("rejection with status only", {"submission"},
       parsed(R"({"needsAttention":{"_0":{"rejected":{"_0":{"status":422}}}}})"));
    ok("rejection with null error and message", {"submission"},
       parsed(R"({"needsAttention":{"_0":{"rejected":{"_0":{"status":422,"error":null,"serverMessage":null}}}}})"));
    // A status written as 422.0 reads because it is integral; 422.5 and a value as large as 1e12
    // are refused as corrupted data, while a string is a type mismatch.
    ok("integral status written with a fraction", {"submission"},
       parsed(R"({"needsAttention":{"_0":{"rejected":{"_0":{"status":422.0}}}}})"));
    fails("rejection without status", {"submission"},
          parsed(R"({"needsAttention":{"_0":{"rejected":{"_0":{"error":"invalid_title"}}}}})"), Kind::keyNotFound);
    fails("non-integral status", {"submission"},
          parsed(R"({"needsAttention":{"_0":{"rejected":{"_0":{"status":422.5}}}}})"), Kind::corruptedData);
    fails("status beyond an integer", {"submission"},
          parsed(R"({"needsAttention":{"_0":{"rejected":{"_0":{"status":1e12}}}}})"), Kind::corruptedData);
    fails("status as text", {"submission"}, parsed(R"({"needsAttention":{"_0":{"rejected":{"_0":{"status":"422"}}}}})"),
          Kind::typeMismatch);
    fails("error as a number", {"submission"},
          parsed(R"({"needsAttention":{"_0":{"rejected":{"_0":{"status":422,"error":1}}}}})"), Kind::typeMismatch);
}

void JsonTest::readingRules()
{
    QFETCH(QStringList, path);
    QFETCH(QJsonValue, value);
    QFETCH(bool, reads);
    QFETCH(JsonReadError::Kind, kind);
    QFETCH(QString, description);

    // The path names members from the record's root, and an undefined value removes the member
    // instead of replacing it.
    const QJsonValue document = replaced(exampleObject(), path, value);
    const auto result = fromJson<Recording>(document);
    QCOMPARE(result.ok(), reads);
    if (!reads) {
        QCOMPARE(result.error().kind, kind);
        // Rows leave the description empty when only the kind matters.
        if (!description.isEmpty())
            QCOMPARE(result.error().description, description);
        return;
    }
    // Whatever was read writes back to a document that reads the same.
    const auto again = fromJson<Recording>(toJson(result.value()));
    QVERIFY(again.ok());
    QVERIFY(again.value() == result.value());
}

void JsonTest::dateTimeForms_data()
{
    QTest::addColumn<QString>("text");
    // An invalid expected date-time marks a row whose text must be refused.
    QTest::addColumn<QDateTime>("expected"); // invalid: refused

    const QDateTime noonUtc(QDate(2025, 3, 9), QTime(12, 0), Qt::UTC);
    // Every accepted form denotes the same instant, noon UTC on 9 March 2025. Across midnight:
    // 23:30 on the 8th at 12:30 behind UTC plus 12:30 is 12:00 on the 9th.
    QTest::newRow("UTC") << "2025-03-09T12:00:00Z" << noonUtc;
    QTest::newRow("positive offset") << "2025-03-09T14:00:00+02:00" << noonUtc;
    QTest::newRow("negative offset") << "2025-03-09T09:00:00-03:00" << noonUtc;
    QTest::newRow("offset across midnight") << "2025-03-08T23:30:00-12:30" << noonUtc;
    // Only YYYY-MM-DDTHH:MM:SS followed by Z or a signed HH:MM offset reads; fractions, lower
    // case, other separators, offsets without a colon or of 24 hours, and impossible days or times
    // are refused.
    QTest::newRow("date without time") << "2025-03-09" << QDateTime();
    QTest::newRow("time without zone") << "2025-03-09T12:00:00" << QDateTime();
    QTest::newRow("fraction of a second") << "2025-03-09T12:00:00.500Z" << QDateTime();
    QTest::newRow("blank in place of T") << "2025-03-09 12:00:00Z" << QDateTime();
    QTest::newRow("missing seconds") << "2025-03-09T12:00Z" << QDateTime();
    QTest::newRow("lower-case t and z") << "2025-03-09t12:00:00z" << QDateTime();
    QTest::newRow("offset without colon") << "2025-03-09T12:00:00+0000" << QDateTime();
    QTest::newRow("offset hours only") << "2025-03-09T12:00:00+00" << QDateTime();
    QTest::newRow("offset of 24 hours") << "2025-03-09T12:00:00+24:00" << QDateTime();
    QTest::newRow("day that does not exist") << "2025-02-30T12:00:00Z" << QDateTime();
    QTest::newRow("hour 24") << "2025-03-09T24:00:00Z" << QDateTime();
    QTest::newRow("leap second") << "2016-12-31T23:59:60Z" << QDateTime();
    QTest::newRow("year 0") << "0000-01-01T00:00:00Z" << QDateTime();
    QTest::newRow("signed field") << "2025-+3-09T12:00:00Z" << QDateTime();
    // The last seconds digit is not an ASCII digit; only ASCII digits are accepted.
    QTest::newRow("other digits") << QString::fromUtf8("2025-03-09T12:00:0٠Z") << QDateTime();
    QTest::newRow("trailing blank") << "2025-03-09T12:00:00Z " << QDateTime();
    // The range applies after the offset: 00:00 on 1 January of year 1 at one hour ahead is 23:00
    // UTC in year 0, and 23:30 on 31 December 9999 at one hour behind is 00:30 UTC in year 10000,
    // so both are refused.
    QTest::newRow("first instant") << "0001-01-01T00:00:00Z" << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    QTest::newRow("offset carries it before year 1") << "0001-01-01T00:00:00+01:00" << QDateTime();
    QTest::newRow("offset carries it past 9999") << "9999-12-31T23:30:00-01:00" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void JsonTest::dateTimeForms()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    // An empty path is given because only the value is read here, with no record around it.
    const auto read = storedjson::readDateTime(text, JsonPath());
    QCOMPARE(read.ok(), expected.isValid());
    if (read.ok()) {
        QCOMPARE(read.value(), expected);
        // Equality compares instants only, so the spec is checked separately to show the read
        // value is converted to UTC.
        QCOMPARE(read.value().timeSpec(), Qt::UTC);
    } else {
        QCOMPARE(read.error().kind, JsonReadError::Kind::corruptedData);
    }
}

void JsonTest::wholeSecondsOnly()
{
    Recording r = example();
    // The 999 milliseconds are dropped, not rounded: the written seconds stay 07.
    r.detectedAt = QDateTime(QDate(2025, 3, 9), QTime(12, 31, 7, 999), Qt::UTC);
    const QJsonObject object = toJson(r).toObject();
    QCOMPARE(object.value("detectedAt").toString(), QStringLiteral("2025-03-09T12:31:07Z"));
    const auto back = fromJson<Recording>(object);
    QVERIFY(back.ok());
    // The value read back differs from the original by the dropped milliseconds.
    QVERIFY(!(back.value() == r));
    QCOMPARE(back.value().detectedAt, QDateTime(QDate(2025, 3, 9), QTime(12, 31, 7), Qt::UTC));
}

void JsonTest::historyDocument()
{
    // An empty array is an empty history.
    QCOMPARE(decodeRecordings("[]").value(), QList<Recording>());

    const Recording a = example();
    Recording b = example();
    b.id = QUuid::createUuid();
    // The second record differs in identifier and time, and the read list must keep the written
    // order.
    b.detectedAt = b.detectedAt.addSecs(-3600);
    const QByteArray two = encodeRecordings({a, b}).value();
    QCOMPARE(decodeRecordings(two).value(), (QList<Recording>{a, b}));

    // Refused: text that is not JSON, empty input, an object at top, a non-object element,
    // trailing content after the array, a record with no members, and a number too large for a
    // double.
    for (const QByteArray &bad : {QByteArray("abc"), QByteArray(), QByteArray("{}"), QByteArray("[1]"),
                                  QByteArray("[] []"), QByteArray("[{}]"), QByteArray("[1e999]")}) {
        const auto result = decodeRecordings(bad);
        QVERIFY2(!result.ok(), bad.constData());
    }

    // One bad record fails the whole history, and the path names it.
    QJsonArray array = QJsonDocument::fromJson(two).array();
    array.append(replaced(exampleObject(), {"submissionID"}, QJsonValue::Undefined));
    const auto result = decodeRecordings(QJsonDocument(array).toJson());
    QVERIFY(!result.ok());
    QCOMPARE(result.error().kind, JsonReadError::Kind::keyNotFound);
    QCOMPARE(result.error().path, QStringLiteral("[2]"));

    // Paths inside a record join member names with dots, case keys included.
    const auto deep = fromJson<Recording>(replaced(exampleObject(), {"submission", "retrying", "reason"}, "x"));
    QCOMPARE(deep.error().path, QStringLiteral("submission.retrying.reason"));
}

void JsonTest::writerRefusesWhatCannotBeRead_data()
{
    QTest::addColumn<Recording>("recording");
    QTest::addColumn<QString>("path");

    // The example with one change, as in roundTrip_data.
    const auto with = [](auto change) {
        Recording r = example();
        change(r);
        return r;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Non-finite numbers have no JSON form, so the writer must refuse them.
    QTest::newRow("audio length NaN") << with([=](Recording &r) { r.audioSeconds = nan; }) << "audioSeconds";
    QTest::newRow("audio length infinite") << with([=](Recording &r) { r.audioSeconds = -inf; }) << "audioSeconds";
    QTest::newRow("progress NaN") << with([=](Recording &r) { r.transcription = TranscriptionState::Transcribing{nan}; })
                                  << "transcription.transcribing.progress";
    QTest::newRow("invalid date") << with([](Recording &r) { r.recordedAt = QDateTime(); }) << "recordedAt";
    // Year 10000 has no four-digit form and is refused like an invalid date.
    QTest::newRow("year 10000") << with([](Recording &r) {
        r.detectedAt = QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC);
    }) << "detectedAt";
    QTest::newRow("invalid retry date") << with([](Recording &r) {
        r.submission = SubmissionState::Retrying{QDateTime(), RetryReason::offline};
    }) << "submission.retrying.nextAttempt";
    // The writer refuses file URLs the reader would refuse: remote, relative or empty.
    QTest::newRow("remote file") << with([](Recording &r) { r.fileURL = QUrl("https://example.org/a.mkv"); })
                                 << "fileURL";
    QTest::newRow("relative file") << with([](Recording &r) { r.fileURL = QUrl::fromLocalFile("a.mkv"); }) << "fileURL";
    QTest::newRow("no file") << with([](Recording &r) { r.fileURL = QUrl(); }) << "fileURL";
    // Lone surrogates, high at the end or low at the start, are refused on writing as they are on
    // reading.
    QTest::newRow("server message with an unpaired surrogate") << with([](Recording &r) {
        r.submission = SubmissionState::NeedsAttention{
            AttentionReason::Rejected{ServerRejection{422, std::nullopt, QStringLiteral("corte ") + QChar(0xD83D)}}};
    }) << "submission.needsAttention._0.rejected._0.serverMessage";
    QTest::newRow("title with a lone low surrogate")
        << with([](Recording &r) { r.title = TitleState::Provided{QString(QChar(0xDE4F)) + QStringLiteral("A")}; })
        << "title.provided._0";
}

void JsonTest::writerRefusesWhatCannotBeRead()
{
    QFETCH(Recording, recording);
    QFETCH(QString, path);

    // The refused record follows a valid one, so the error path starts with [1] and names the
    // failing record.
    const auto bytes = encodeRecordings({example(), recording});
    QVERIFY(!bytes.ok());
    QCOMPARE(bytes.error().path, QStringLiteral("[1].") + path);
}

void JsonTest::settings()
{
    // EngineSettings takes the recordings folder, the launch-at-login flag and the server URL, in
    // that order.
    const EngineSettings full{QUrl::fromLocalFile(QStringLiteral("/home/ana/Vídeos/")), false,
                              QUrl(QStringLiteral("http://localhost:8080/webhook"))};
    const QJsonObject written = toJson(full).toObject();
    // Keys come back sorted; the optional folder is the only one left out when absent.
    QCOMPARE(written.keys(), (QStringList{"launchAtLogin", "recordingsFolder", "serverURL"}));
    QCOMPARE(fromJson<EngineSettings>(written).value(), full);

    const EngineSettings noFolder{std::nullopt, true, EngineSettings::productionServerURL()};
    QCOMPARE(toJson(noFolder).toObject().keys(), (QStringList{"launchAtLogin", "serverURL"}));
    QCOMPARE(fromJson<EngineSettings>(toJson(noFolder)).value(), noFolder);
    // A null folder reads as absent, as an omitted one does.
    QCOMPARE(fromJson<EngineSettings>(replaced(written, {"recordingsFolder"}, QJsonValue::Null)).value().recordingsFolder,
             std::nullopt);

    // launchAtLogin and serverURL are required: absent gives keyNotFound, a number for the flag a
    // type mismatch, and an empty server URL or a relative folder corrupted data.
    QCOMPARE(fromJson<EngineSettings>(replaced(written, {"launchAtLogin"}, QJsonValue::Undefined)).error().kind,
             JsonReadError::Kind::keyNotFound);
    QCOMPARE(fromJson<EngineSettings>(replaced(written, {"serverURL"}, QJsonValue::Undefined)).error().kind,
             JsonReadError::Kind::keyNotFound);
    QCOMPARE(fromJson<EngineSettings>(replaced(written, {"launchAtLogin"}, 1)).error().kind,
             JsonReadError::Kind::typeMismatch);
    QCOMPARE(fromJson<EngineSettings>(replaced(written, {"serverURL"}, "")).error().kind,
             JsonReadError::Kind::corruptedData);
    QCOMPARE(fromJson<EngineSettings>(replaced(written, {"recordingsFolder"}, "Vídeos")).error().kind,
             JsonReadError::Kind::corruptedData);

    // A server address the engine would refuse still reads: the engine decides at load.
    const QJsonValue remoteHttp = replaced(written, {"serverURL"}, "http://example.org/x");
    QCOMPARE(fromJson<EngineSettings>(remoteHttp).value().serverURL, QUrl("http://example.org/x"));

    // Settings go through the same stored writer, so slashes in URLs are escaped.
    const auto encoded = storedjson::encode(toJson(full));
    QVERIFY(encoded.value().contains(R"("serverURL": "http:\/\/localhost:8080\/webhook")"));
    // An empty server URL cannot be read, so writing it fails as well.
    QVERIFY(!storedjson::encode(toJson(EngineSettings{std::nullopt, true, QUrl()})).ok());
}

// The test runs with a core application only, and the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(JsonTest)
#include "tst_json.moc"

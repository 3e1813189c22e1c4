/*
 * Fuzzes the stored-JSON readers for recording histories and engine settings with seeded,
 * reproducible mutants. A fixed corpus of recordings is encoded in groups of three to give the
 * seed documents. Mutator derives each mutant either by editing raw bytes or by rewriting one spot
 * of the parsed JSON tree, alternating between the two on even and odd iterations. Every mutant
 * the reader accepts is written back and read again, and the test fails if writing refuses it or
 * the second read differs from the first. The settings test runs the same loop over a single
 * settings document.
 */
#include "Model/RecordJson.h"
#include "support/RecordingFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <random>

using namespace tavrine;
using namespace tavrine::test;

// Mutated stored documents fed to the reader. Whatever the bytes, reading must end in a value
// or an error (run under AddressSanitizer in CI), and whatever is read must be writable and
// read back the same: a history that can be read but not written would fail every later
// save.
namespace {

// Mutants per kind. The history test alternates kinds over twice this many iterations and sets its
// acceptance thresholds as fractions of it. The settings test splits this one count between the
// two kinds.
constexpr int kMutantsPerKind = 2000;

// Crosses the 3 title states with the 6 submission states for 18 recordings, while the
// transcription state and the day cycle with i. For example, i = 11 gets transcription 11 % 5 = 1
// (Extracting), a day two days before today (11 % 9 = 2), and, being odd, the audio duration.
QList<Recording> corpus()
{
    const LocalDay today = day(u"2025-03-09");
    QList<Recording> list;
    const TitleState titles[] = {TitleState::Pending{}, TitleState::Provided{QStringLiteral("VINDE A MIM / 2")},
                                 TitleState::Ignored{}};
    const TranscriptionState transcriptions[] = {TranscriptionState::Queued{}, TranscriptionState::Extracting{},
                                                 TranscriptionState::Transcribing{0.45}, TranscriptionState::Done{},
                                                 TranscriptionState::Failed{TranscriptionFailure::modelUnavailable}};
    const SubmissionState submissions[] = {
        SubmissionState::Waiting{},
        SubmissionState::Sending{},
        SubmissionState::Sent{SubmissionResult::duplicateSubmission},
        SubmissionState::Retrying{today.noon(), RetryReason::serverUnavailable},
        SubmissionState::NeedsAttention{AttentionReason::Rejected{
            ServerRejection{422, QStringLiteral("title_does_not_fit"), QStringLiteral("curto")}}},
        SubmissionState::NeedsAttention{AttentionReason::DayOutOfRange{}},
    };
    int i = 0;
    for (const auto &t : titles) {
        for (const auto &s : submissions) {
            Recording r = recording(t, transcriptions[i % 5], s, today.adding(-(i % 9)));
            // Odd positions set a duration and even ones keep the fixture's value, so seeds hold
            // both.
            if (i % 2)
                r.audioSeconds = 1834.5;
            list.append(r);
            ++i;
        }
    }
    return list;
}

// Holds JSON punctuation, literals, boundary numbers, state and key names, and malformed strings
// that Mutator splices into bytes or parses into values. The list is built once on first use and
// shared by both tests.
const QByteArrayList &tokens()
{
    static const QByteArrayList list{"{",
                                     "}",
                                     "[",
                                     "]",
                                     ",",
                                     ":",
                                     "\"",
                                     "\\",
                                     "\\/",
                                     "null",
                                     "true",
                                     "false",
                                     "0",
                                     "-0",
                                     "1e308",
                                     "1e999",
                                     "0.5",
                                     "422.5",
                                     "-1",
                                     "\"\"",
                                     "\"_0\"",
                                     "\"pending\"",
                                     "\"provided\"",
                                     "\"ignored\"",
                                     "\"transcribing\"",
                                     "\"failed\"",
                                     "\"sent\"",
                                     "\"retrying\"",
                                     "\"needsAttention\"",
                                     "\"rejected\"",
                                     "\"status\"",
                                     "\"progress\"",
                                     "\"nextAttempt\"",
                                     "\"reason\"",
                                     "\"duplicate_submission\"",
                                     "\"2025-02-30\"",
                                     "\"2025-03-09T12:00:00Z\"",
                                     "\"0001-01-01T00:00:00+01:00\"",
                                     "\"file:///x y\"",
                                     "\"file://h/x\"",
                                     "\"\\ud800\"",
                                     "\"\\u0000\"",
                                     "{\"pending\":{}}",
                                     "{}",
                                     "[]",
                                     "\xc3",
                                     "\xff",
                                     "\x00"};
    return list;
}

// All randomness comes from one std::mt19937 seeded in the constructor, so a given seed and call
// order reproduce the same mutant sequence. Each test builds its own Mutator, which keeps the two
// sequences independent.
class Mutator {
public:
    explicit Mutator(quint32 seed) : m_random(seed) {}

    // Returns a uniform integer in 0..n-1. It needs n of at least 1, which each caller meets by
    // checking for emptiness first or by passing the non-empty token list.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Applies 1 to 4 random edits to its own copy of the data and returns the result.
    QByteArray bytes(QByteArray data)
    {
        const int rounds = 1 + below(4);
        // Stops early once the data is empty, because every edit needs a position inside it.
        for (int r = 0; r < rounds && !data.isEmpty(); ++r) {
            // The position is always an existing byte, so truncation at 0 empties the data and
            // ends the loop.
            const int at = below(int(data.size()));
            switch (below(6)) {
            case 0:
                // XOR with one of the eight single-bit masks changes exactly one bit of the byte.
                data[at] = char(data[at] ^ (1 << below(8)));
                break;
            case 1:
                // Near the end fewer than the drawn count is removed, because QByteArray::remove
                // stops at the end of the data.
                data.remove(at, 1 + below(16));
                break;
            case 2:
                // Copies a slice from a random place in the same data. mid stops at the end, so
                // the slice may be shorter than drawn.
                data.insert(at, data.mid(below(int(data.size())), 1 + below(32)));
                break;
            case 3:
                data.insert(at, tokens().at(below(int(tokens().size()))));
                break;
            case 4:
                data.replace(at, 1 + below(8), tokens().at(below(int(tokens().size()))));
                break;
            default:
                data.truncate(at);
                break;
            }
        }
        return data;
    }

    // Replaces, removes or adds one member somewhere in the tree.
    QJsonValue tree(const QJsonValue &value, int depth = 0)
    {
        // Descends with probability 3/4 while depth is below 12. Otherwise, and for scalars or
        // empty containers, the whole value at this spot is replaced with randomValue.
        const bool descend = (value.isObject() || value.isArray()) && below(4) != 0 && depth < 12;
        if (value.isArray() && descend && !value.toArray().isEmpty()) {
            QJsonArray array = value.toArray();
            // Only element i is rewritten. The modified copy is returned, and the caller stores it
            // back into its own parent copy.
            const int i = below(int(array.size()));
            array[i] = tree(array.at(i), depth + 1);
            return array;
        }
        if (value.isObject() && descend && !value.toObject().isEmpty()) {
            QJsonObject object = value.toObject();
            const QStringList keys = object.keys();
            const QString key = keys.at(below(int(keys.size())));
            // Cases 2 to 4 all recurse, so three picks in five go deeper into the chosen member.
            switch (below(5)) {
            case 0:
                object.remove(key);
                break;
            case 1: {
                const QByteArray name = tokens().at(below(int(tokens().size())));
                // Quotes are stripped so string tokens become plain key names. Inserting a name
                // that already exists overwrites that member.
                object.insert(QString::fromUtf8(name).remove(u'"'), randomValue());
                break;
            }
            default:
                object.insert(key, tree(object.value(key), depth + 1));
                break;
            }
            return object;
        }
        return randomValue();
    }

private:
    // Wraps the token in brackets and parses it, so a token that is a JSON value on its own
    // becomes that value.
    QJsonValue randomValue()
    {
        const QByteArray token = tokens().at(below(int(tokens().size())));
        const QJsonDocument doc = QJsonDocument::fromJson("[" + token + "]");
        // Only a parse that yields exactly one element takes the parsed value. Any other outcome
        // keeps the token's text as a string value.
        if (doc.isArray() && doc.array().size() == 1)
            return doc.array().at(0);
        return QString::fromUtf8(token);
    }

    // Shared by every mutation method. Each draw advances it, so changing the order or number of
    // draws changes all later mutants.
    std::mt19937 m_random;
};

} // namespace

class JsonFuzzTest : public QObject {
    Q_OBJECT

private slots:
    void mutatedHistories();
    void mutatedSettings();
};

// Refused mutants are only counted. Each accepted one must encode and then decode to an equal
// value.
void JsonFuzzTest::mutatedHistories()
{
    // Small starting documents of three recordings each keep every mutant cheap to read.
    const QList<Recording> all = corpus();
    QByteArrayList seeds;
    QList<QJsonValue> seedTrees;
    // Steps by 3 and takes three recordings each time, giving 6 seeds from the 18-recording
    // corpus. Each seed is kept both as bytes and as a tree, so both kinds of mutation start from
    // the same document.
    for (qsizetype i = 0; i < all.size(); i += 3) {
        const auto seed = encodeRecordings(all.mid(i, 3));
        QVERIFY(seed.ok());
        seeds.append(seed.value());
        // Kept as an array because tree mutants are serialised back with toArray.
        seedTrees.append(QJsonDocument::fromJson(seed.value()).array());
    }

    Mutator mutate(20250309);
    int accepted = 0;
    int refused = 0;
    for (int i = 0; i < 2 * kMutantsPerKind; ++i) {
        // Each seed feeds one byte mutant and one tree mutant in turn: i = 0 and 1 use seed 0, i =
        // 2 and 3 use seed 1, and i = 12 wraps back to seed 0.
        const qsizetype s = (i / 2) % seeds.size();
        // If the tree mutation replaces the root with a non-array value, toArray yields an empty
        // array and the mutant is [].
        const QByteArray bytes = i % 2
                                     ? QJsonDocument(mutate.tree(seedTrees.at(s)).toArray()).toJson(QJsonDocument::Compact)
                                     : mutate.bytes(seeds.at(s));

        // Refusal is an accepted outcome here. Only values that are read go on to the round-trip
        // checks.
        const auto read = decodeRecordings(bytes);
        if (!read.ok()) {
            ++refused;
            continue;
        }
        ++accepted;
        // The failure message carries the path the encoder reports and the mutant bytes, so the
        // case can be reproduced.
        const auto written = encodeRecordings(read.value());
        if (!written.ok())
            QFAIL(qPrintable(
                QStringLiteral("read but not writable at %1:\n%2").arg(written.error().path, QString::fromUtf8(bytes))));
        // A second read must match the first, so nothing the reader accepts is stored differently
        // once written.
        const auto again = decodeRecordings(written.value());
        QVERIFY(again.ok());
        if (!(again.value() == read.value()))
            QFAIL(qPrintable(QStringLiteral("changed by a write and a read:\n") + QString::fromUtf8(bytes)));
    }
    // Both paths were exercised.
    QVERIFY(accepted > kMutantsPerKind / 20);
    // With 2000 per kind, this requires more than 100 of the 4000 mutants to be accepted and more
    // than 1000 to be refused.
    QVERIFY(refused > kMutantsPerKind / 2);
}

// A mutant counts only if it parses as stored JSON and also converts to EngineSettings. Its
// re-encoded form must then parse and convert back to an equal value. Unlike the history test, no
// acceptance counts are checked.
void JsonFuzzTest::mutatedSettings()
{
    const EngineSettings settings{QUrl::fromLocalFile(QStringLiteral("/home/ana/Vídeos/")), true,
                                  EngineSettings::productionServerURL()};
    const QByteArray seed = storedjson::encode(toJson(settings)).value();
    // Parsed as an object to match the toObject used on tree mutants. A root replaced by a
    // non-object value becomes {}.
    const QJsonValue seedTree = QJsonDocument::fromJson(seed).object();

    Mutator mutate(1834);
    for (int i = 0; i < kMutantsPerKind; ++i) {
        // Tree mutants here use the default indented output rather than compact, so the parser
        // also sees input with line breaks and indentation.
        const QByteArray bytes = i % 2 ? QJsonDocument(mutate.tree(seedTree).toObject()).toJson() : mutate.bytes(seed);
        const auto document = storedjson::parse(bytes);
        if (!document.ok())
            continue;
        const auto read = fromJson<EngineSettings>(document.value());
        if (!read.ok())
            continue;
        const auto written = storedjson::encode(toJson(read.value()));
        QVERIFY2(written.ok(), bytes.constData());
        QCOMPARE(fromJson<EngineSettings>(storedjson::parse(written.value()).value()).value(), read.value());
    }
}

QTEST_GUILESS_MAIN(JsonFuzzTest)
#include "tst_jsonfuzz.moc"

/*
 * Converts the recording model to and from its stored JSON through JsonForm specialisations. Plain
 * enumerations are stored as their raw-value text. Enumerations whose cases carry values are
 * stored as an object with a single member named after the case, holding an object of the case's
 * values; a lone positional value sits under "_0". Every read stops at the first fault and returns
 * a JsonReadError with its kind and the path where it occurred. The history file is written
 * straight from the records by a Writer and read back by parsing the file and then reading each
 * record.
 */
#include "Model/RecordJson.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <span>

using namespace tavrine::storedjson;

// Reads `expression` (a JsonRead) into a new variable `name`, or returns its error.
#define TAVRINE_READ(name, expression)                                                                                 \
    auto name##Read = (expression);                                                                                    \
    if (!name##Read)                                                                                                   \
        return failure(name##Read.error());                                                                            \
    auto name = std::move(name##Read).value()

namespace tavrine {

namespace {

// The path is turned into text here, so the error no longer depends on the JsonPath once it is
// returned.
JsonReadError readError(JsonReadError::Kind kind, const JsonPath &path, QString description)
{
    return JsonReadError{kind, path.toString(), std::move(description)};
}

// A required member read with `reader` at its own path.
template <typename Reader>
auto member(const QJsonObject &object, QStringView key, const JsonPath &path, Reader reader)
    -> decltype(reader(QJsonValue(), path))
{
    // A missing member fails with required()'s error. The reader gets the path extended by the
    // key, so faults inside the member name it.
    TAVRINE_READ(value, required(object, key, path));
    return reader(value, path.key(key));
}

// An optional member: missing or null gives absent.
template <typename T>
JsonRead<std::optional<T>> readOptional(const QJsonObject &object, QStringView key, const JsonPath &path,
                                        JsonRead<T> (*reader)(const QJsonValue &, const JsonPath &))
{
    // Absent when the member is missing or null. Otherwise the value must pass `reader`, and any
    // fault is reported at the member's path.
    const auto value = storedjson::optional(object, key);
    if (!value)
        return std::optional<T>();
    TAVRINE_READ(read, reader(*value, path.key(key)));
    return std::optional<T>(std::move(read));
}

// Adapts JsonForm<T>::read into a plain function, so that member() and readOptional() can take it
// like the flat readers.
template <typename T>
JsonRead<T> readForm(const QJsonValue &value, const JsonPath &path)
{
    return JsonForm<T>::read(value, path);
}

// One member of an enumeration object whose cases carry values: the index of its case in
// `names` and the object of the case's values.
struct CaseMember {
    // Position of the matched case in the `names` passed to readCase; the caller's switch relies
    // on it.
    std::size_t index;
    QJsonObject values;
    JsonPath path; // of `values`; refers to the caller's path
};

// Accepts an object in which exactly one case name appears. Empty objects, objects with no known
// name and objects with two case names are refused as typeMismatch. A multi-key object with one
// case name plus unrelated keys is accepted, and the extra keys are ignored. Anything other than
// an object fails with readObject's error.
JsonRead<CaseMember> readCase(const QJsonValue &value, std::span<const QStringView> names, const JsonPath &path)
{
    if (!value.isObject())
        return failure(readObject(value, path).error());
    const QJsonObject object = value.toObject();
    std::size_t found = 0;
    QJsonObject::const_iterator member = object.constEnd();
    int count = 0;
    // An object with one member needs a single lookup of its key among the names. Larger objects
    // are searched for every name so that the found names can be counted.
    if (object.size() == 1) {
        // A stored case object has a single member: its one name is looked up among the
        // cases, rather than each case searched for in the object.
        const QString key = object.constBegin().key();
        const auto name = std::find(names.begin(), names.end(), key);
        if (name != names.end()) {
            found = std::size_t(name - names.begin());
            member = object.constBegin();
            count = 1;
        }
    } else {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto it = object.constFind(names[i]);
            if (it != object.constEnd()) {
                found = i;
                member = it;
                ++count;
            }
        }
    }
    if (count != 1) {
        return failure(readError(JsonReadError::Kind::typeMismatch, path,
                                 QStringLiteral("Invalid number of keys found, expected one.")));
    }
    // The values' path goes through the case name, so nested faults point inside the case.
    const JsonPath casePath = path.key(names[found]);
    // Cases without values must still hold an object: {"pending":{}} is read, {"pending":true} is
    // refused.
    if (!member->isObject())
        return failure(readObject(QJsonValue(*member), casePath).error());
    return CaseMember{found, member->toObject(), casePath};
}

// Cases without values default to an empty object, which readCase then accepts.
QJsonObject caseObject(QStringView name, QJsonObject values = {})
{
    return QJsonObject{{name.toString(), values}};
}

// The single positional value of a case goes under "_0"; the readers below look it up with that
// key.
QJsonObject unlabelled(const QJsonValue &value)
{
    return QJsonObject{{QStringLiteral("_0"), value}};
}

// A non-string fails with readString's error. A string that matches no raw value exactly is
// corruptedData, and the message quotes the text.
template <typename E>
JsonRead<E> readRawValue(const QJsonValue &value, const JsonPath &path)
{
    TAVRINE_READ(text, readString(value, path));
    if (const auto c = fromRawValue<E>(text))
        return *c;
    return failure(readError(JsonReadError::Kind::corruptedData, path,
                             QStringLiteral("Cannot initialize the enumeration from invalid String value ") + text));
}

} // namespace

// LocalDay

QJsonValue JsonForm<LocalDay>::write(const LocalDay &value)
{
    // Written as "YYYY-MM-DD" text, which fromIso reads back.
    return value.iso();
}

JsonRead<LocalDay> JsonForm<LocalDay>::read(const QJsonValue &value, const JsonPath &path)
{
    TAVRINE_READ(text, readString(value, path));
    // Text that is not a real day in that exact shape is corruptedData, with the text quoted in
    // the message.
    if (const auto day = LocalDay::fromIso(text))
        return *day;
    return failure(readError(JsonReadError::Kind::corruptedData, path, QStringLiteral("Data inválida: ") + text));
}

// Plain enumerations

QJsonValue JsonForm<TranscriptionFailure>::write(const TranscriptionFailure &value)
{
    // The stored text is the raw value from RawValues, so changing a table entry changes the
    // stored form.
    return rawValue(value);
}

JsonRead<TranscriptionFailure> JsonForm<TranscriptionFailure>::read(const QJsonValue &value, const JsonPath &path)
{
    return readRawValue<TranscriptionFailure>(value, path);
}

QJsonValue JsonForm<SubmissionResult>::write(const SubmissionResult &value)
{
    return rawValue(value);
}

JsonRead<SubmissionResult> JsonForm<SubmissionResult>::read(const QJsonValue &value, const JsonPath &path)
{
    return readRawValue<SubmissionResult>(value, path);
}

QJsonValue JsonForm<RetryReason>::write(const RetryReason &value)
{
    return rawValue(value);
}

JsonRead<RetryReason> JsonForm<RetryReason>::read(const QJsonValue &value, const JsonPath &path)
{
    return readRawValue<RetryReason>(value, path);
}

// EngineSettings

QJsonValue JsonForm<EngineSettings>::write(const EngineSettings &value)
{
    // recordingsFolder is left out when absent; the read side treats a missing or null member as
    // absent.
    QJsonObject object{
        {QStringLiteral("launchAtLogin"), value.launchAtLogin},
        {QStringLiteral("serverURL"), writeUrl(value.serverURL)},
    };
    if (value.recordingsFolder)
        object.insert(QStringLiteral("recordingsFolder"), writeFileUrl(*value.recordingsFolder));
    return object;
}

JsonRead<EngineSettings> JsonForm<EngineSettings>::read(const QJsonValue &value, const JsonPath &path)
{
    TAVRINE_READ(object, readObject(value, path));
    // Members are read in this order, which decides which fault is reported first when several are
    // wrong.
    TAVRINE_READ(folder, readOptional(object, u"recordingsFolder", path, &readFileUrl));
    TAVRINE_READ(launchAtLogin, member(object, u"launchAtLogin", path, &readBool));
    TAVRINE_READ(serverURL, member(object, u"serverURL", path, &readUrl));
    return EngineSettings{folder, launchAtLogin, serverURL};
}

// ServerRejection and AttentionReason

QJsonValue JsonForm<ServerRejection>::write(const ServerRejection &value)
{
    // error and serverMessage are written only when present; status is always written.
    QJsonObject object{{QStringLiteral("status"), value.status}};
    if (value.error)
        object.insert(QStringLiteral("error"), *value.error);
    if (value.serverMessage)
        object.insert(QStringLiteral("serverMessage"), *value.serverMessage);
    return object;
}

JsonRead<ServerRejection> JsonForm<ServerRejection>::read(const QJsonValue &value, const JsonPath &path)
{
    TAVRINE_READ(object, readObject(value, path));
    TAVRINE_READ(status, member(object, u"status", path, &readInt));
    TAVRINE_READ(error, readOptional(object, u"error", path, &readString));
    // Built through fromServer, like a reply from the server, rather than by direct construction.
    TAVRINE_READ(serverMessage, readOptional(object, u"serverMessage", path, &readString));
    // A history saved before the bound existed may hold a server's text of any length.
    return ServerRejection::fromServer(status, error, serverMessage);
}

namespace {
// Indexed by the variant index, so the order must follow AttentionReason::Value's declaration
// order; the static_assert checks only the count.
constexpr std::array<QStringView, 5> kAttentionCases{u"tooLarge", u"transcriptTooShort", u"transcriptTooLong",
                                                     u"dayOutOfRange", u"rejected"};
static_assert(kAttentionCases.size() == std::variant_size_v<AttentionReason::Value>);
} // namespace

QJsonValue JsonForm<AttentionReason>::write(const AttentionReason &value)
{
    // Only Rejected carries a value, stored as {"rejected":{"_0":{...rejection...}}}; the other
    // cases are written with an empty object.
    const QStringView name = kAttentionCases[value.value.index()];
    if (const auto *rejected = value.as<AttentionReason::Rejected>())
        return caseObject(name, unlabelled(toJson(rejected->rejection)));
    return caseObject(name);
}

JsonRead<AttentionReason> JsonForm<AttentionReason>::read(const QJsonValue &value, const JsonPath &path)
{
    TAVRINE_READ(c, readCase(value, kAttentionCases, path));
    // readCase returns only indices below five, so default can only be index 4, Rejected.
    switch (c.index) {
    case 0:
        return AttentionReason(AttentionReason::TooLarge{});
    case 1:
        return AttentionReason(AttentionReason::TranscriptTooShort{});
    case 2:
        return AttentionReason(AttentionReason::TranscriptTooLong{});
    case 3:
        return AttentionReason(AttentionReason::DayOutOfRange{});
    default: {
        // The rejection is read from "_0" of the case's values, with faults reported below the
        // case's path.
        TAVRINE_READ(rejection, member(c.values, u"_0", c.path, &readForm<ServerRejection>));
        return AttentionReason(AttentionReason::Rejected{rejection});
    }
    }
}

// TitleState

namespace {
// Indexed by TitleState's variant index; the order must follow Value's declaration order.
constexpr std::array<QStringView, 3> kTitleCases{u"pending", u"provided", u"ignored"};
static_assert(kTitleCases.size() == std::variant_size_v<TitleState::Value>);
} // namespace

QJsonValue JsonForm<TitleState>::write(const TitleState &value)
{
    const QStringView name = kTitleCases[value.value.index()];
    // Only Provided carries a value: its text, under "_0".
    if (const auto *provided = value.as<TitleState::Provided>())
        return caseObject(name, unlabelled(provided->text));
    return caseObject(name);
}

JsonRead<TitleState> JsonForm<TitleState>::read(const QJsonValue &value, const JsonPath &path)
{
    TAVRINE_READ(c, readCase(value, kTitleCases, path));
    switch (c.index) {
    case 0:
        return TitleState(TitleState::Pending{});
    case 1: {
        // A provided title without text under "_0" fails at that member's path.
        TAVRINE_READ(text, member(c.values, u"_0", c.path, &readString));
        return TitleState(TitleState::Provided{text});
    }
    default:
        // Index 2, Ignored: the only index left after Pending and Provided.
        return TitleState(TitleState::Ignored{});
    }
}

// TranscriptionState

namespace {
// Indexed by TranscriptionState's variant index; the order must match Value's declaration order.
constexpr std::array<QStringView, 5> kTranscriptionCases{u"queued", u"extracting", u"transcribing", u"done", u"failed"};
static_assert(kTranscriptionCases.size() == std::variant_size_v<TranscriptionState::Value>);
} // namespace

QJsonValue JsonForm<TranscriptionState>::write(const TranscriptionState &value)
{
    const QStringView name = kTranscriptionCases[value.value.index()];
    // Transcribing stores a labelled "progress", e.g. {"transcribing":{"progress":0.5}}, while
    // Failed stores its failure unlabelled under "_0".
    if (const auto *transcribing = value.as<TranscriptionState::Transcribing>())
        return caseObject(name, QJsonObject{{QStringLiteral("progress"), writeDouble(transcribing->progress)}});
    if (const auto *failed = value.as<TranscriptionState::Failed>())
        return caseObject(name, unlabelled(toJson(failed->failure)));
    return caseObject(name);
}

JsonRead<TranscriptionState> JsonForm<TranscriptionState>::read(const QJsonValue &value, const JsonPath &path)
{
    TAVRINE_READ(c, readCase(value, kTranscriptionCases, path));
    switch (c.index) {
    case 0:
        return TranscriptionState(TranscriptionState::Queued{});
    case 1:
        return TranscriptionState(TranscriptionState::Extracting{});
    case 2: {
        // The number read is kept as stored; no range is enforced here.
        TAVRINE_READ(progress, member(c.values, u"progress", c.path, &readDouble));
        return TranscriptionState(TranscriptionState::Transcribing{progress});
    }
    case 3:
        return TranscriptionState(TranscriptionState::Done{});
    default: {
        // Index 4, Failed: its failure is read through the raw values of TranscriptionFailure.
        TAVRINE_READ(failure, member(c.values, u"_0", c.path, &readForm<TranscriptionFailure>));
        return TranscriptionState(TranscriptionState::Failed{failure});
    }
    }
}

// SubmissionState

namespace {
// Indexed by SubmissionState's variant index; the order must match Value's declaration order.
constexpr std::array<QStringView, 5> kSubmissionCases{u"waiting", u"sending", u"sent", u"retrying", u"needsAttention"};
static_assert(kSubmissionCases.size() == std::variant_size_v<SubmissionState::Value>);
} // namespace

QJsonValue JsonForm<SubmissionState>::write(const SubmissionState &value)
{
    const QStringView name = kSubmissionCases[value.value.index()];
    // Sent and NeedsAttention store one value under "_0"; Retrying stores two labelled members;
    // Waiting and Sending store an empty object.
    if (const auto *sent = value.as<SubmissionState::Sent>())
        return caseObject(name, unlabelled(toJson(sent->result)));
    if (const auto *retrying = value.as<SubmissionState::Retrying>()) {
        return caseObject(name, QJsonObject{
                                    {QStringLiteral("nextAttempt"), writeDateTime(retrying->nextAttempt)},
                                    {QStringLiteral("reason"), toJson(retrying->reason)},
                                });
    }
    if (const auto *attention = value.as<SubmissionState::NeedsAttention>())
        return caseObject(name, unlabelled(toJson(attention->reason)));
    return caseObject(name);
}

JsonRead<SubmissionState> JsonForm<SubmissionState>::read(const QJsonValue &value, const JsonPath &path)
{
    TAVRINE_READ(c, readCase(value, kSubmissionCases, path));
    switch (c.index) {
    case 0:
        return SubmissionState(SubmissionState::Waiting{});
    case 1:
        return SubmissionState(SubmissionState::Sending{});
    case 2: {
        TAVRINE_READ(result, member(c.values, u"_0", c.path, &readForm<SubmissionResult>));
        return SubmissionState(SubmissionState::Sent{result});
    }
    case 3: {
        // nextAttempt is read before reason, so a record faulty in both reports nextAttempt.
        TAVRINE_READ(nextAttempt, member(c.values, u"nextAttempt", c.path, &readDateTime));
        TAVRINE_READ(reason, member(c.values, u"reason", c.path, &readForm<RetryReason>));
        return SubmissionState(SubmissionState::Retrying{nextAttempt, reason});
    }
    default: {
        // Index 4, needsAttention: the reason is read through AttentionReason's own case form.
        TAVRINE_READ(reason, member(c.values, u"_0", c.path, &readForm<AttentionReason>));
        return SubmissionState(SubmissionState::NeedsAttention{reason});
    }
    }
}

// Recording

QJsonValue JsonForm<Recording>::write(const Recording &value)
{
    // Every member is always written except audioSeconds, which is left out when absent.
    // writeRecording must produce the same output as this object.
    QJsonObject object{
        {QStringLiteral("day"), toJson(value.day)},
        {QStringLiteral("detectedAt"), writeDateTime(value.detectedAt)},
        {QStringLiteral("fileURL"), writeFileUrl(value.fileURL)},
        {QStringLiteral("id"), writeUuid(value.id)},
        {QStringLiteral("recordedAt"), writeDateTime(value.recordedAt)},
        {QStringLiteral("submission"), toJson(value.submission)},
        {QStringLiteral("submissionID"), writeUuid(value.submissionID)},
        {QStringLiteral("title"), toJson(value.title)},
        {QStringLiteral("transcription"), toJson(value.transcription)},
    };
    if (value.audioSeconds)
        object.insert(QStringLiteral("audioSeconds"), writeDouble(*value.audioSeconds));
    return object;
}

JsonRead<Recording> JsonForm<Recording>::read(const QJsonValue &value, const JsonPath &path)
{
    // Anything that is not an object fails here, before any member is looked at.
    TAVRINE_READ(object, readObject(value, path));
    // A history holds thousands of records: their members are gathered in one pass over the
    // object rather than a search for each. They are read below in a fixed order, so the first
    // fault reported is the same whatever the object holds.
    enum Member {
        Id,
        SubmissionId,
        FileUrl,
        DetectedAt,
        RecordedAt,
        Day,
        AudioSeconds,
        Title,
        Transcription,
        Submission
    };
    static constexpr std::array<QStringView, 10> names{
        u"id",  u"submissionID", u"fileURL", u"detectedAt",    u"recordedAt",
        u"day", u"audioSeconds", u"title",   u"transcription", u"submission"};
    std::array<std::optional<QJsonValue>, names.size()> found;
    // Keys not in `names` are skipped, so extra members in a stored record do not make the read
    // fail.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        const auto name = std::find(names.cbegin(), names.cend(), key);
        if (name != names.cend())
            found[std::size_t(name - names.cbegin())] = it.value();
    }
    // A name never seen in the pass fails through required(), and a value found is read at its own
    // path.
    const auto member = [&](Member m, auto reader) -> decltype(reader(QJsonValue(), path)) {
        TAVRINE_READ(value, storedjson::required(found[m], names[m], path));
        return reader(value, path.key(names[m]));
    };

    // Order of reading: id, submissionID, fileURL, dates, day, audioSeconds, then the three
    // states. The first fault in this order is the one returned.
    TAVRINE_READ(id, member(Id, &readUuid));
    TAVRINE_READ(submissionID, member(SubmissionId, &readUuid));
    TAVRINE_READ(fileURL, member(FileUrl, &readFileUrl));
    TAVRINE_READ(detectedAt, member(DetectedAt, &readDateTime));
    TAVRINE_READ(recordedAt, member(RecordedAt, &readDateTime));
    TAVRINE_READ(day, member(Day, &readForm<LocalDay>));
    std::optional<double> audioSeconds;
    // A missing or null audioSeconds gives absent; any other value must be a number.
    if (const auto &seconds = found[AudioSeconds]; seconds && !seconds->isNull()) {
        TAVRINE_READ(read, readDouble(*seconds, path.key(names[AudioSeconds])));
        audioSeconds = read;
    }
    TAVRINE_READ(title, member(Title, &readForm<TitleState>));
    TAVRINE_READ(transcription, member(Transcription, &readForm<TranscriptionState>));
    TAVRINE_READ(submission, member(Submission, &readForm<SubmissionState>));
    // Arguments follow Recording's field order, and the larger members are moved in.
    return Recording{id,  submissionID, std::move(fileURL), std::move(detectedAt),    std::move(recordedAt),
                     day, audioSeconds, std::move(title),   std::move(transcription), std::move(submission)};
}

// The history file

namespace {

// One recording as JsonForm<Recording>::write and encode() would write it, at nesting level 1,
// without building its object: the members in sorted key order, the flat ones written here,
// the enumerations through their own forms.
std::optional<JsonWriteError> writeRecording(Writer &out, const Recording &r, const JsonPath &path)
{
    // Each record sits at level 1 inside the array, so its members are indented one level deeper.
    constexpr int level = 2;
    // Every member except the last is followed by a comma; the last gets only the newline before
    // the closing brace.
    const auto separator = [&out] { out.raw(",\n"); };
    const auto text = [&out](QByteArrayView latin1) {
        out.raw("\"");
        out.raw(latin1);
        out.raw("\"");
    };
    // The key has already been written when the value fails. The caller then discards the whole
    // output and returns the error.
    const auto dateTime = [&](QStringView key, const QDateTime &value) -> std::optional<JsonWriteError> {
        (void)out.key(key, level);
        const auto written = dateTimeText(value);
        if (!written)
            return Writer::error(path.key(key), "A value that cannot be stored.");
        text(QByteArrayView(written->data(), qsizetype(written->size())));
        return std::nullopt;
    };
    // uuidText always gives 36 characters, so this path has no error case.
    const auto uuid = [&](QStringView key, const QUuid &value) {
        (void)out.key(key, level);
        const std::array<char, 36> written = uuidText(value);
        text(QByteArrayView(written.data(), qsizetype(written.size())));
    };
    // Values are written through Writer::value at the member's level, so nested objects are
    // indented and checked like any other value.
    const auto form = [&](QStringView key, const QJsonValue &value) {
        (void)out.key(key, level);
        return out.value(value, level, path.key(key));
    };

    // Keys go in byte order to match the object form: audioSeconds, day, detectedAt, fileURL, id,
    // recordedAt, submission, submissionID, title, transcription. audioSeconds comes first and is
    // optional, so its separator is written only with it.
    out.raw("{\n");
    if (r.audioSeconds) {
        if (auto error = form(u"audioSeconds", writeDouble(*r.audioSeconds)))
            return error;
        separator();
    }
    if (auto error = form(u"day", toJson(r.day)))
        return error;
    separator();
    if (auto error = dateTime(u"detectedAt", r.detectedAt))
        return error;
    separator();
    if (auto error = form(u"fileURL", writeFileUrl(r.fileURL)))
        return error;
    separator();
    uuid(u"id", r.id);
    separator();
    if (auto error = dateTime(u"recordedAt", r.recordedAt))
        return error;
    separator();
    if (auto error = form(u"submission", toJson(r.submission)))
        return error;
    separator();
    uuid(u"submissionID", r.submissionID);
    separator();
    if (auto error = form(u"title", toJson(r.title)))
        return error;
    separator();
    if (auto error = form(u"transcription", toJson(r.transcription)))
        return error;
    out.raw("\n");
    // The closing brace goes back to the record's own level, 1.
    out.indent(level - 1);
    out.raw("}");
    return std::nullopt;
}

} // namespace

// Writes the whole history array, or returns the error from the first record that cannot be
// written.
Result<QByteArray, JsonWriteError> encodeRecordings(const QList<Recording> &recordings)
{
    // A history is saved at every change, so it is written straight from the records: the
    // same bytes as encode(toJson(...)) of the whole list, without the document in between.
    // A stored recording takes about 700 bytes.
    Writer out(1024 + recordings.size() * 800);
    const JsonPath root;
    out.raw("[\n");
    for (qsizetype i = 0; i < recordings.size(); ++i) {
        out.indent(1);
        // Each record's errors carry its index in the array as their path.
        if (auto error = writeRecording(out, recordings[i], root.index(i)))
            return failure(*error);
        // A comma follows every record but the last; an empty list gives "[\n]\n".
        out.raw(i + 1 < recordings.size() ? ",\n" : "\n");
    }
    out.raw("]\n");
    return out.take();
}

// Reads the bytes written by encodeRecordings. A parse error is returned as is, a top-level
// non-array is typeMismatch at the root, and the first faulty record fails the whole decode, so no
// partial list is ever returned.
JsonRead<QList<Recording>> decodeRecordings(const QByteArray &bytes)
{
    TAVRINE_READ(document, parse(bytes));
    const JsonPath root;
    if (!document.isArray()) {
        return failure(
            readError(JsonReadError::Kind::typeMismatch, root, QStringLiteral("Expected an array of recordings.")));
    }
    const QJsonArray array = document.toArray();
    QList<Recording> recordings;
    // Capacity for every element, since a successful decode appends one recording per element.
    recordings.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        TAVRINE_READ(recording, JsonForm<Recording>::read(array.at(i), root.index(i)));
        recordings.append(std::move(recording));
    }
    return recordings;
}

} // namespace tavrine

#undef TAVRINE_READ

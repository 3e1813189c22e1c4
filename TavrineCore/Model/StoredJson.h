#pragma once

#include "Support/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <array>
#include <optional>

namespace tavrine {

// Why a stored document could not be read. The description is for developers: the store
// neither logs nor shows it.
struct JsonReadError {
    enum class Kind {
        corruptedData, // not JSON, or a value of the right type that does not parse
        typeMismatch,  // a value of the wrong JSON type (also an enumeration object without
                       // exactly one case key)
        keyNotFound,   // a required member is missing
        valueNotFound, // a required member is null
    };
    Kind kind;
    // Where the value sits, such as "[3].submission.retrying.nextAttempt"; empty for the
    // whole document.
    QString path;
    QString description;

    bool operator==(const JsonReadError &) const = default;
};

// Why a value could not be written. Nothing is written then: the writer never writes null,
// a number that is not finite, or a value that the reader would refuse.
struct JsonWriteError {
    QString path;
    QString description;

    bool operator==(const JsonWriteError &) const = default;
};

template <typename T>
using JsonRead = Result<T, JsonReadError>;

// Where a value sits in a document while it is being read. Each level lives on the stack of
// the reading function that descends into it, so building a path costs nothing until an
// error needs its text. A level refers to its parent: pass paths down, never keep one.
class JsonPath {
public:
    JsonPath() = default;
    [[nodiscard]] JsonPath key(QStringView key) const { return JsonPath(this, key, -1); }
    [[nodiscard]] JsonPath index(qsizetype index) const { return JsonPath(this, {}, index); }
    [[nodiscard]] QString toString() const;

private:
    JsonPath(const JsonPath *parent, QStringView key, qsizetype index) : m_parent(parent), m_key(key), m_index(index) {}

    const JsonPath *m_parent = nullptr;
    QStringView m_key;
    qsizetype m_index = -1;
};

// The one form of the stored files (state.json, recordings.json): pretty-printed, members of
// every object in sorted key order, a backslash before every "/" inside a string, absent
// optional members left out (never null); date-times as ISO 8601 in UTC with whole seconds and
// "Z", identifiers as upper-case UUID text, file locations as "file:///" URLs.
namespace storedjson {

// The document's bytes. Refuses a document that is neither an object nor an array, or that
// holds a null or a number that is not finite anywhere (the forms below write null for a
// value they cannot write, so such a value stops the whole write).
// `expectedBytes` is a hint for the buffer.
[[nodiscard]] Result<QByteArray, JsonWriteError> encode(const QJsonValue &document, qsizetype expectedBytes = 4096);

// The stored form's text, written piece by piece: exactly what QJsonDocument::toJson(Indented)
// writes (four spaces a level, an object's members in QJsonObject's order, sorted by key,
// numbers as Qt writes them), with a backslash before every "/" inside a string. encode() uses
// it for a whole document; a writer of many records can write their outer parts itself and
// leave the rest to value(), without building a document first. It refuses on the way what
// the reader refuses: null, a number that is not finite, a string with an unpaired surrogate.
class Writer {
public:
    explicit Writer(qsizetype expectedBytes) { m_out.reserve(expectedBytes); }

    // A value at nesting `level` (0 for the document), its first line already indented.
    [[nodiscard]] std::optional<JsonWriteError> value(const QJsonValue &value, int level, const JsonPath &path);
    // An indented member name and ": ".
    [[nodiscard]] bool key(QStringView name, int level);
    // A string value; false (part of it written) at an unpaired surrogate.
    [[nodiscard]] bool string(QStringView text);
    // Text of the form itself, such as ",\n" or "[\n".
    void raw(const char *text) { m_out += text; }
    void raw(QByteArrayView text) { m_out += text; }
    void indent(int level);
    [[nodiscard]] QByteArray take() { return std::move(m_out); }

    [[nodiscard]] static JsonWriteError error(const JsonPath &path, const char *description);

private:
    QByteArray m_out;
};

// The document (an object or an array) in the bytes.
[[nodiscard]] JsonRead<QJsonValue> parse(const QByteArray &bytes);

// Members of an object. A required member must be present and not null; an optional one may
// be missing or null (absent).
[[nodiscard]] JsonRead<QJsonValue> required(const QJsonObject &object, QStringView key, const JsonPath &path);
// The same for a member already looked up: `found` is absent when the object has no `key`.
[[nodiscard]] JsonRead<QJsonValue> required(const std::optional<QJsonValue> &found, QStringView key,
                                            const JsonPath &path);
[[nodiscard]] std::optional<QJsonValue> optional(const QJsonObject &object, QStringView key);

[[nodiscard]] JsonRead<QJsonObject> readObject(const QJsonValue &value, const JsonPath &path);
// Text that is Unicode: a string with an unpaired surrogate is refused.
[[nodiscard]] JsonRead<QString> readString(const QJsonValue &value, const JsonPath &path);
[[nodiscard]] JsonRead<bool> readBool(const QJsonValue &value, const JsonPath &path);
// A finite number.
[[nodiscard]] JsonRead<double> readDouble(const QJsonValue &value, const JsonPath &path);
// A number with no fraction that fits an int.
[[nodiscard]] JsonRead<int> readInt(const QJsonValue &value, const JsonPath &path);
// A non-finite number is written as-is, so that encode() refuses it.
[[nodiscard]] QJsonValue writeDouble(double value);

// "2025-03-09T12:00:00Z". Writing drops any fraction of a second. Reading takes exactly an
// internet date-time with whole seconds and the zone as "Z" or "+hh:mm"/"-hh:mm"; a date
// without time, a time without zone, a fraction of a second, a blank in place of "T" and
// missing seconds are refused, and so is an instant outside the years 1 to 9999 in UTC. An
// invalid date-time, or one outside those years, writes null.
[[nodiscard]] QJsonValue writeDateTime(const QDateTime &value);
// The same text as Latin-1 bytes: absent where writeDateTime() writes null.
[[nodiscard]] std::optional<std::array<char, 20>> dateTimeText(const QDateTime &value);
[[nodiscard]] JsonRead<QDateTime> readDateTime(const QJsonValue &value, const JsonPath &path);

// The 36-character 8-4-4-4-12 text; written in upper case, read in either case, nothing else
// (no braces, no blanks) accepted.
[[nodiscard]] QJsonValue writeUuid(const QUuid &value);
// The same text as Latin-1 bytes.
[[nodiscard]] std::array<char, 36> uuidText(const QUuid &value);
[[nodiscard]] JsonRead<QUuid> readUuid(const QJsonValue &value, const JsonPath &path);

// A local absolute file location: "file:///" and a percent-encoded absolute path, without
// host, query or fragment. Anything else writes null and is refused when read.
[[nodiscard]] bool isLocalFileUrl(const QUrl &url);
[[nodiscard]] QJsonValue writeFileUrl(const QUrl &value);
[[nodiscard]] JsonRead<QUrl> readFileUrl(const QJsonValue &value, const JsonPath &path);

// Any valid, non-empty URL as its absolute text (the server address).
[[nodiscard]] QJsonValue writeUrl(const QUrl &value);
[[nodiscard]] JsonRead<QUrl> readUrl(const QJsonValue &value, const JsonPath &path);

} // namespace storedjson

} // namespace tavrine

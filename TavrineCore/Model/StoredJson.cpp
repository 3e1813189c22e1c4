/*
 * Writes and reads JSON in the stored form. A Writer turns a QJsonValue tree into indented UTF-8
 * text, doing its own escaping, and reader helpers check each value's type and format. A failure
 * comes back as an error that carries the JsonPath of the bad value. The typed writers for
 * date-times, UUIDs and URLs return null for a value they cannot represent. The Writer refuses
 * null, so such a value fails the whole encode instead of being saved. Strings with unpaired
 * surrogates are refused in both directions, so any file that encodes can be read back.
 */
#include "Model/StoredJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QCborValue>
#include <QLocale>

#include <cmath>
#include <limits>

namespace tavrine {

QString JsonPath::toString() const
{
    // The root path has no parent and renders as the empty string; every other segment is appended
    // to its parent's text.
    if (!m_parent)
        return {};
    QString text = m_parent->toString();
    if (m_index >= 0)
        return text + u'[' + QString::number(m_index) + u']';
    // A key under the root gets no leading dot. Root, key "recordings", index 2, key "id" renders
    // as "recordings[2].id".
    if (!text.isEmpty())
        text += u'.';
    return text + m_key.toString();
}

namespace storedjson {

namespace {

JsonReadError readError(JsonReadError::Kind kind, const JsonPath &path, QString description)
{
    // The path is turned into text when the error is made, so the error does not refer back to the
    // JsonPath.
    return JsonReadError{kind, path.toString(), std::move(description)};
}

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    // Undefined falls through to "nothing", the same as any type this switch does not name.
    return QStringLiteral("nothing");
}

JsonReadError mismatch(const JsonPath &path, QStringView expected, const QJsonValue &found)
{
    // For example, a number where a string belongs gives "Expected a string but found a number."
    return readError(JsonReadError::Kind::typeMismatch, path,
                     QStringLiteral("Expected ") + expected.toString() + QStringLiteral(" but found ") +
                         typeName(found) + u'.');
}

// Text that is Unicode: every surrogate is half of a pair.
bool isUnicodeText(QStringView text)
{
    // Every stored string passes here; most hold no surrogate at all, so the loop looks for
    // one first.
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    for (; unit != end; ++unit) {
        if (!QChar::isSurrogate(*unit))
            continue;
        // Fails on a lone low surrogate, on a high surrogate at the end, and on a high surrogate
        // followed by anything but a low one.
        if (!QChar::isHighSurrogate(*unit) || unit + 1 == end || !QChar::isLowSurrogate(unit[1]))
            return false;
        // Steps over the low half of the pair just checked.
        ++unit;
    }
    return true;
}

bool isAsciiDigits(QStringView text)
{
    // An empty view passes; the date-time reader only passes slices of fixed width, taken after
    // its length check.
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int digitsValue(QStringView text)
{
    int value = 0;
    // Assumes isAsciiDigits already passed: "12" gives 1*10 + 2 = 12.
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

} // namespace

Result<QByteArray, JsonWriteError> encode(const QJsonValue &document, qsizetype expectedBytes)
{
    // A bare scalar is refused before anything is written.
    if (!document.isObject() && !document.isArray())
        return failure(JsonWriteError{QString(), QStringLiteral("A document is an object or an array.")});
    Writer writer(expectedBytes);
    if (auto error = writer.value(document, 0, JsonPath()))
        return failure(*error);
    // The document ends with one newline after its closing bracket.
    writer.raw("\n");
    return writer.take();
}

JsonWriteError Writer::error(const JsonPath &path, const char *description)
{
    return JsonWriteError{path.toString(), QString::fromLatin1(description)};
}

std::optional<JsonWriteError> Writer::value(const QJsonValue &value, int level, const JsonPath &path)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // This is where the null returned by writeDateTime, writeFileUrl and writeUrl for values
        // they cannot represent fails the encode.
        return error(path, "A value that cannot be stored.");
    case QJsonValue::Bool:
        m_out += value.toBool() ? "true" : "false";
        return std::nullopt;
    case QJsonValue::Double: {
        // A whole number held as an integer is written as one, any other as the shortest text
        // that reads back the same: Qt's own rule.
        const QCborValue number = QCborValue::fromJsonValue(value);
        // 3.0 comes back from the CBOR conversion as an integer and is written "3"; 0.1 is not,
        // and is written "0.1".
        if (number.isInteger()) {
            m_out += QByteArray::number(number.toInteger());
            return std::nullopt;
        }
        const double d = number.toDouble();
        // NaN and the infinities have no JSON form, and readDouble would refuse them.
        if (!std::isfinite(d))
            return error(path, "A number that is not finite.");
        m_out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return std::nullopt;
    }
    case QJsonValue::String:
        // The reader refuses such a string, so the writer does too: a saved file must always
        // read back.
        if (!string(value.toString()))
            return error(path, "A string with an unpaired surrogate.");
        return std::nullopt;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        // Each element goes on its own line, four spaces deeper. [1,2] at level 0 becomes "[", "
        // 1,", "    2", "]". An empty array becomes "[" and "]" on two lines.
        m_out += "[\n";
        for (qsizetype i = 0; i < array.size(); ++i) {
            indent(level + 1);
            if (auto failed = this->value(array.at(i), level + 1, path.index(i)))
                return failed;
            m_out += i + 1 < array.size() ? ",\n" : "\n";
        }
        indent(level);
        m_out += ']';
        return std::nullopt;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        m_out += "{\n";
        // Members come out in QJsonObject's key order. The iterator is advanced before the
        // separator is chosen, so the last member gets no comma.
        for (auto it = object.begin(); it != object.end();) {
            const QString key = it.key();
            if (!this->key(key, level + 1))
                return error(path, "A member name with an unpaired surrogate.");
            if (auto failed = this->value(it.value(), level + 1, path.key(key)))
                return failed;
            ++it;
            m_out += it != object.end() ? ",\n" : "\n";
        }
        indent(level);
        m_out += '}';
        return std::nullopt;
    }
    }
    return error(path, "A value that cannot be stored.");
}

bool Writer::key(QStringView name, int level)
{
    // Indents, writes the quoted name and ": "; the value follows on the same line.
    indent(level);
    if (!string(name))
        return false;
    m_out += ": ";
    return true;
}

bool Writer::string(QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    // Encodes UTF-16 to UTF-8 by hand, escaping as it goes. U+00E9 takes the two-byte branch:
    // 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
    m_out += '"';
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        if (u < 0x80) {
            switch (u) {
            case u'"':
                m_out += "\\\"";
                break;
            case u'\\':
                m_out += "\\\\";
                break;
            // "/" is escaped as "\/"; the JSON parser reads it back as "/".
            case u'/':
                m_out += "\\/";
                break;
            case u'\b':
                m_out += "\\b";
                break;
            case u'\f':
                m_out += "\\f";
                break;
            case u'\n':
                m_out += "\\n";
                break;
            case u'\r':
                m_out += "\\r";
                break;
            case u'\t':
                m_out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    const char escaped[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xf]};
                    m_out.append(escaped, sizeof escaped);
                } else {
                    m_out += char(u);
                }
            }
        } else if (u < 0x800) {
            const char bytes[] = {char(0xc0 | (u >> 6)), char(0x80 | (u & 0x3f))};
            m_out.append(bytes, sizeof bytes);
        } else if (!QChar::isSurrogate(u)) {
            const char bytes[] = {char(0xe0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3f)), char(0x80 | (u & 0x3f))};
            m_out.append(bytes, sizeof bytes);
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            const char32_t c = QChar::surrogateToUcs4(u, *unit++);
            const char bytes[] = {char(0xf0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3f)),
                                  char(0x80 | ((c >> 6) & 0x3f)), char(0x80 | (c & 0x3f))};
            m_out.append(bytes, sizeof bytes);
        } else {
            // A lone surrogate has no UTF-8 form; the caller turns false into an error for the
            // value's path.
            return false;
        }
    }
    m_out += '"';
    return true;
}

void Writer::indent(int level)
{
    // Four spaces per level.
    m_out.append(qsizetype(4) * level, ' ');
}

JsonRead<QJsonValue> parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // Qt's own parse message and the byte offset are kept; the path is the root.
        return failure(readError(JsonReadError::Kind::corruptedData, JsonPath(),
                                 QStringLiteral("The given data was not valid JSON: ") + error.errorString() +
                                     QStringLiteral(" at offset ") + QString::number(error.offset) + u'.'));
    }
    if (doc.isArray())
        return QJsonValue(doc.array());
    if (doc.isObject())
        return QJsonValue(doc.object());
    // Valid JSON whose top level is a scalar is refused, like the writer refuses one.
    return failure(readError(JsonReadError::Kind::corruptedData, JsonPath(),
                             QStringLiteral("The given data was not a JSON object or array.")));
}

JsonRead<QJsonValue> required(const QJsonObject &object, QStringView key, const JsonPath &path)
{
    const auto it = object.constFind(key);
    // Both forms share one rule, so a lookup and an already found value fail alike.
    if (it == object.constEnd())
        return required(std::nullopt, key, path);
    return required(QJsonValue(*it), key, path);
}

JsonRead<QJsonValue> required(const std::optional<QJsonValue> &found, QStringView key, const JsonPath &path)
{
    if (!found) {
        // A missing key is reported at the object's path, because the key does not exist to point
        // at.
        return failure(readError(JsonReadError::Kind::keyNotFound, path,
                                 QStringLiteral("No value associated with key \"%1\".").arg(key)));
    }
    if (found->isNull()) {
        // A null value is reported at the key's own path.
        return failure(readError(JsonReadError::Kind::valueNotFound, path.key(key),
                                 QStringLiteral("Expected a value for key \"%1\" but found null.").arg(key)));
    }
    return *found;
}

std::optional<QJsonValue> optional(const QJsonObject &object, QStringView key)
{
    const auto it = object.constFind(key);
    // Missing and null both mean absent, which is how optional members are read.
    if (it == object.constEnd() || it->isNull())
        return std::nullopt;
    return QJsonValue(*it);
}

JsonRead<QJsonObject> readObject(const QJsonValue &value, const JsonPath &path)
{
    if (!value.isObject())
        return failure(mismatch(path, u"an object", value));
    return value.toObject();
}

JsonRead<QString> readString(const QJsonValue &value, const JsonPath &path)
{
    if (!value.isString())
        return failure(mismatch(path, u"a string", value));
    QString text = value.toString();
    // An escaped lone surrogate ("\ud800") is no Unicode text; the writer refuses it too.
    if (!isUnicodeText(text))
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("The string holds an unpaired surrogate.")));
    return text;
}

JsonRead<bool> readBool(const QJsonValue &value, const JsonPath &path)
{
    if (!value.isBool())
        return failure(mismatch(path, u"a boolean", value));
    return value.toBool();
}

JsonRead<double> readDouble(const QJsonValue &value, const JsonPath &path)
{
    if (!value.isDouble())
        return failure(mismatch(path, u"a number", value));
    const double number = value.toDouble();
    // Refused for the same reason the writer refuses non-finite numbers.
    if (!std::isfinite(number)) {
        return failure(readError(JsonReadError::Kind::corruptedData, path, QStringLiteral("The number is not finite.")));
    }
    return number;
}

JsonRead<int> readInt(const QJsonValue &value, const JsonPath &path)
{
    if (!value.isDouble())
        return failure(mismatch(path, u"a number", value));
    const double number = value.toDouble();
    // 3.0 gives 3; 2.5 is refused as not whole, and 2147483648 is refused as above the int range.
    if (!std::isfinite(number) || std::trunc(number) != number || number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max())) {
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("The number %1 does not fit an integer.").arg(number)));
    }
    return int(number);
}

QJsonValue writeDouble(double value)
{
    // Non-finite values are not checked here; the Writer refuses them at encode time.
    return QJsonValue(value);
}

std::optional<std::array<char, 20>> dateTimeText(const QDateTime &value)
{
    if (!value.isValid())
        return std::nullopt;
    // Always written in UTC; a value already in UTC is used as it is.
    const QDateTime utc = value.timeSpec() == Qt::UTC ? value : value.toUTC();
    int year = 0, month = 0, day = 0;
    utc.date().getDate(&year, &month, &day);
    // The year field has four digits, so years outside 1 to 9999 cannot be written and give no
    // text.
    if (year < 1 || year > 9999)
        return std::nullopt;
    const QTime time = utc.time();
    std::array<char, 20> text{};
    // Writes digits from the right and pads with zeros, so put(5, 7, 2) fills "07"; milliseconds
    // are never written.
    const auto put = [&text](std::size_t at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + std::size_t(i)] = char('0' + number % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    text[10] = 'T';
    put(11, time.hour(), 2);
    text[13] = ':';
    put(14, time.minute(), 2);
    text[16] = ':';
    put(17, time.second(), 2);
    text[19] = 'Z';
    return text;
}

QJsonValue writeDateTime(const QDateTime &value)
{
    const auto text = dateTimeText(value);
    if (!text)
        return QJsonValue::Null;
    return QString::fromLatin1(text->data(), qsizetype(text->size()));
}

JsonRead<QDateTime> readDateTime(const QJsonValue &value, const JsonPath &path)
{
    // Accepts the writer's "Z" form of 20 characters, and also a "+HH:MM" or "-HH:MM" offset form
    // of 25 characters.
    auto text = readString(value, path);
    if (!text)
        return failure(text.error());
    const QStringView s = text.value();
    const auto invalid = [&] {
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("Expected date string to be ISO8601-formatted: ") + s.toString()));
    };
    // YYYY-MM-DDTHH:MM:SS then Z or ±HH:MM
    if (s.size() != 20 && s.size() != 25)
        return invalid();
    if (s[4] != u'-' || s[7] != u'-' || s[10] != u'T' || s[13] != u':' || s[16] != u':')
        return invalid();
    const QStringView fields[] = {s.mid(0, 4), s.mid(5, 2), s.mid(8, 2), s.mid(11, 2), s.mid(14, 2), s.mid(17, 2)};
    for (QStringView field : fields) {
        if (!isAsciiDigits(field))
            return invalid();
    }
    int offsetSeconds = 0;
    if (s.size() == 20) {
        if (s[19] != u'Z')
            return invalid();
    } else {
        const QStringView hours = s.mid(20, 2);
        const QStringView minutes = s.mid(23, 2);
        if ((s[19] != u'+' && s[19] != u'-') || s[22] != u':' || !isAsciiDigits(hours) || !isAsciiDigits(minutes))
            return invalid();
        // An offset above 23:59 is refused.
        if (digitsValue(hours) > 23 || digitsValue(minutes) > 59)
            return invalid();
        // "+03:00" gives (3*60 + 0)*60 = 10800 seconds; a negative sign gives -10800.
        offsetSeconds = (digitsValue(hours) * 60 + digitsValue(minutes)) * 60 * (s[19] == u'-' ? -1 : 1);
    }
    const QDate date(digitsValue(fields[0]), digitsValue(fields[1]), digitsValue(fields[2]));
    const QTime time(digitsValue(fields[3]), digitsValue(fields[4]), digitsValue(fields[5]));
    if (!date.isValid() || !time.isValid())
        return invalid();
    // An offset can carry the first or last storable day out of the years the form can write.
    if (offsetSeconds == 0)
        return QDateTime(date, time, Qt::UTC);
    // The written time minus its offset is the UTC instant: 12:00+03:00 becomes 09:00 in UTC.
    const QDateTime instant = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    // The result must fall in the years that dateTimeText can write, so that anything read can be
    // written back.
    if (instant.date().year() < 1 || instant.date().year() > 9999)
        return invalid();
    return instant;
}

std::array<char, 36> uuidText(const QUuid &value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Bytes come in RFC 4122 order, so the text reads the same on any platform.
    const QByteArray bytes = value.toRfc4122();
    std::array<char, 36> text{};
    std::size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        // A hyphen goes before bytes 4, 6, 8 and 10, which gives the 8-4-4-4-12 layout of 36
        // upper-case characters.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = '-';
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[at++] = hex[byte >> 4];
        text[at++] = hex[byte & 0xf];
    }
    return text;
}

QJsonValue writeUuid(const QUuid &value)
{
    const std::array<char, 36> text = uuidText(value);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

JsonRead<QUuid> readUuid(const QJsonValue &value, const JsonPath &path)
{
    auto text = readString(value, path);
    if (!text)
        return failure(text.error());
    const QString &s = text.value();
    // The 16 bytes, read in the same pass that checks the form: two hex digits each, at fixed
    // places between the hyphens.
    static constexpr std::array<qsizetype, 16> byteAt{0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    // Accepts either case: c | 0x20 turns 'A' to 'F' into 'a' to 'f' before subtracting.
    const auto hexValue = [](char16_t c) {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))
            return (c | 0x20) - u'a' + 10;
        return -1;
    };
    char bytes[16];
    // The length is checked before any unit is indexed; the hyphens at 8, 13, 18 and 23 are then
    // checked before the hex pairs.
    bool wellFormed = s.size() == 36;
    if (wellFormed) {
        const char16_t *const units = QStringView(s).utf16();
        wellFormed = units[8] == u'-' && units[13] == u'-' && units[18] == u'-' && units[23] == u'-';
        for (std::size_t i = 0; wellFormed && i < byteAt.size(); ++i) {
            const int high = hexValue(units[byteAt[i]]);
            const int low = hexValue(units[byteAt[i] + 1]);
            wellFormed = high >= 0 && low >= 0;
            if (wellFormed)
                bytes[i] = char(high << 4 | low);
        }
    }
    if (!wellFormed) {
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("Attempted to decode UUID from invalid UUID string: ") + s));
    }
    // Rebuilt from the bytes in the same RFC 4122 order that uuidText writes.
    return QUuid::fromRfc4122(QByteArrayView(bytes, sizeof bytes));
}

bool isLocalFileUrl(const QUrl &url)
{
    // Only a valid "file" URL with no host, query or fragment and an absolute path without a NUL
    // counts as local.
    if (!url.isValid() || url.scheme() != u"file" || !url.authority().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    const QString path = url.path();
    return path.startsWith(u'/') && !path.contains(QChar(0));
}

QJsonValue writeFileUrl(const QUrl &value)
{
    // A non-local URL becomes null, which makes the Writer fail the encode.
    if (!isLocalFileUrl(value))
        return QJsonValue::Null;
    return value.toString(QUrl::FullyEncoded);
}

JsonRead<QUrl> readFileUrl(const QJsonValue &value, const JsonPath &path)
{
    auto text = readString(value, path);
    if (!text)
        return failure(text.error());
    const auto invalid = [&] {
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("Invalid file URL string: ") + text.value()));
    };
    if (!text.value().startsWith(u"file:///"))
        return invalid();
    const QUrl url(text.value(), QUrl::StrictMode);
    // isLocalFileUrl() without the checks that the text's start already settles: scheme
    // "file", an empty authority, a path that starts with "/". The path can only hold a NUL
    // where the text does, as such or as "%00": only then is it decoded to look.
    bool mayHoldNul = false;
    for (const char16_t *unit = QStringView(text.value()).utf16(), *end = unit + text.value().size(); unit != end;
         ++unit) {
        // end - unit > 2 makes sure both units after "%" exist before they are read.
        if (*unit == 0 || (*unit == u'%' && end - unit > 2 && unit[1] == u'0' && unit[2] == u'0')) {
            mayHoldNul = true;
            break;
        }
    }
    // The decoded path is searched only when the scan above found a raw NUL or "%00".
    if (!url.isValid() || url.hasQuery() || url.hasFragment() || (mayHoldNul && url.path().contains(QChar(0))))
        return invalid();
    return url;
}

QJsonValue writeUrl(const QUrl &value)
{
    // Any valid, non-empty URL is written, whatever its scheme; an empty or invalid one becomes
    // null and fails the encode.
    if (!value.isValid() || value.isEmpty())
        return QJsonValue::Null;
    return value.toString(QUrl::FullyEncoded);
}

JsonRead<QUrl> readUrl(const QJsonValue &value, const JsonPath &path)
{
    auto text = readString(value, path);
    if (!text)
        return failure(text.error());
    // StrictMode makes malformed text invalid instead of being repaired, so the check below
    // catches it.
    const QUrl url(text.value(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) {
        return failure(
            readError(JsonReadError::Kind::corruptedData, path, QStringLiteral("Invalid URL string: ") + text.value()));
    }
    return url;
}

} // namespace storedjson

} // namespace tavrine

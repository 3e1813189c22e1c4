#include "Model/StoredJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace tavrine {

QString JsonPath::toString() const
{
    if (!m_parent)
        return {};
    QString text = m_parent->toString();
    if (m_index >= 0)
        return text + u'[' + QString::number(m_index) + u']';
    if (!text.isEmpty())
        text += u'.';
    return text + m_key.toString();
}

namespace storedjson {

namespace {

JsonReadError readError(JsonReadError::Kind kind, const JsonPath &path, QString description)
{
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
    return QStringLiteral("nothing");
}

JsonReadError mismatch(const JsonPath &path, QStringView expected, const QJsonValue &found)
{
    return readError(JsonReadError::Kind::typeMismatch, path,
                     QStringLiteral("Expected ") + expected.toString() + QStringLiteral(" but found ") + typeName(found) + u'.');
}

// Text that is Unicode: every surrogate is half of a pair.
bool isUnicodeText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

std::optional<JsonWriteError> findUnwritable(const QJsonValue &value, const JsonPath &path)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return JsonWriteError{path.toString(), QStringLiteral("A value that cannot be stored.")};
    case QJsonValue::Double:
        if (!std::isfinite(value.toDouble()))
            return JsonWriteError{path.toString(), QStringLiteral("A number that is not finite.")};
        return std::nullopt;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (auto error = findUnwritable(array.at(i), path.index(i)))
                return error;
        }
        return std::nullopt;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString key = it.key();
            if (auto error = findUnwritable(it.value(), path.key(key)))
                return error;
        }
        return std::nullopt;
    }
    case QJsonValue::String:
        // The reader refuses such a string, so the writer does too: a saved file must always
        // read back.
        if (!isUnicodeText(value.toString()))
            return JsonWriteError{path.toString(), QStringLiteral("A string with an unpaired surrogate.")};
        return std::nullopt;
    case QJsonValue::Bool:
        return std::nullopt;
    }
    return std::nullopt;
}

bool isAsciiDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int digitsValue(QStringView text)
{
    int value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

Result<QByteArray, JsonWriteError> encode(const QJsonValue &document)
{
    if (!document.isObject() && !document.isArray())
        return failure(JsonWriteError{QString(), QStringLiteral("A document is an object or an array.")});
    if (auto error = findUnwritable(document, JsonPath()))
        return failure(*error);
    const QJsonDocument doc = document.isObject() ? QJsonDocument(document.toObject())
                                                  : QJsonDocument(document.toArray());
    // QJsonObject keeps its members sorted by key. Outside strings JSON has no "/", so
    // escaping every slash in the output escapes exactly the slashes inside strings.
    QByteArray bytes = doc.toJson(QJsonDocument::Indented);
    bytes.replace('/', QByteArrayView("\\/"));
    return bytes;
}

JsonRead<QJsonValue> parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        return failure(readError(JsonReadError::Kind::corruptedData, JsonPath(),
                                 QStringLiteral("The given data was not valid JSON: ") + error.errorString()
                                     + QStringLiteral(" at offset ") + QString::number(error.offset) + u'.'));
    }
    if (doc.isArray())
        return QJsonValue(doc.array());
    if (doc.isObject())
        return QJsonValue(doc.object());
    return failure(readError(JsonReadError::Kind::corruptedData, JsonPath(),
                             QStringLiteral("The given data was not a JSON object or array.")));
}

JsonRead<QJsonValue> required(const QJsonObject &object, QStringView key, const JsonPath &path)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        return failure(readError(JsonReadError::Kind::keyNotFound, path,
                                 QStringLiteral("No value associated with key \"%1\".").arg(key)));
    }
    if (it->isNull()) {
        return failure(readError(JsonReadError::Kind::valueNotFound, path.key(key),
                                 QStringLiteral("Expected a value for key \"%1\" but found null.").arg(key)));
    }
    return QJsonValue(*it);
}

std::optional<QJsonValue> optional(const QJsonObject &object, QStringView key)
{
    const auto it = object.constFind(key);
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
    if (!std::isfinite(number)) {
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("The number is not finite.")));
    }
    return number;
}

JsonRead<int> readInt(const QJsonValue &value, const JsonPath &path)
{
    if (!value.isDouble())
        return failure(mismatch(path, u"a number", value));
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number
        || number < double(std::numeric_limits<int>::min()) || number > double(std::numeric_limits<int>::max())) {
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("The number %1 does not fit an integer.").arg(number)));
    }
    return int(number);
}

QJsonValue writeDouble(double value)
{
    return QJsonValue(value);
}

QJsonValue writeDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QJsonValue::Null;
    const QDateTime utc = value.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    if (date.year() < 1 || date.year() > 9999)
        return QJsonValue::Null;
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(),
                             time.hour(), time.minute(), time.second());
}

JsonRead<QDateTime> readDateTime(const QJsonValue &value, const JsonPath &path)
{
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
        if (digitsValue(hours) > 23 || digitsValue(minutes) > 59)
            return invalid();
        offsetSeconds = (digitsValue(hours) * 60 + digitsValue(minutes)) * 60 * (s[19] == u'-' ? -1 : 1);
    }
    const QDate date(digitsValue(fields[0]), digitsValue(fields[1]), digitsValue(fields[2]));
    const QTime time(digitsValue(fields[3]), digitsValue(fields[4]), digitsValue(fields[5]));
    if (!date.isValid() || !time.isValid())
        return invalid();
    // An offset can carry the first or last storable day out of the years the form can write.
    const QDateTime instant = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    if (instant.date().year() < 1 || instant.date().year() > 9999)
        return invalid();
    return instant;
}

QJsonValue writeUuid(const QUuid &value)
{
    return value.toString(QUuid::WithoutBraces).toUpper();
}

JsonRead<QUuid> readUuid(const QJsonValue &value, const JsonPath &path)
{
    auto text = readString(value, path);
    if (!text)
        return failure(text.error());
    const QString &s = text.value();
    bool wellFormed = s.size() == 36;
    for (qsizetype i = 0; wellFormed && i < s.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        wellFormed = hyphen ? s[i] == u'-' : isHexDigit(s[i]);
    }
    if (!wellFormed) {
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("Attempted to decode UUID from invalid UUID string: ") + s));
    }
    return QUuid::fromString(s);
}

bool isLocalFileUrl(const QUrl &url)
{
    return url.isValid() && url.scheme() == u"file" && url.authority().isEmpty() && !url.hasQuery()
           && !url.hasFragment() && url.path().startsWith(u'/') && !url.path().contains(QChar(0));
}

QJsonValue writeFileUrl(const QUrl &value)
{
    if (!isLocalFileUrl(value))
        return QJsonValue::Null;
    return value.toString(QUrl::FullyEncoded);
}

JsonRead<QUrl> readFileUrl(const QJsonValue &value, const JsonPath &path)
{
    auto text = readString(value, path);
    if (!text)
        return failure(text.error());
    const QUrl url(text.value(), QUrl::StrictMode);
    if (!text.value().startsWith(u"file:///") || !isLocalFileUrl(url)) {
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("Invalid file URL string: ") + text.value()));
    }
    return url;
}

QJsonValue writeUrl(const QUrl &value)
{
    if (!value.isValid() || value.isEmpty())
        return QJsonValue::Null;
    return value.toString(QUrl::FullyEncoded);
}

JsonRead<QUrl> readUrl(const QJsonValue &value, const JsonPath &path)
{
    auto text = readString(value, path);
    if (!text)
        return failure(text.error());
    const QUrl url(text.value(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) {
        return failure(readError(JsonReadError::Kind::corruptedData, path,
                                 QStringLiteral("Invalid URL string: ") + text.value()));
    }
    return url;
}

} // namespace storedjson

} // namespace tavrine

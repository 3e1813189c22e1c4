#include "Support/NativeName.h"

#include <QStringDecoder>

namespace tavrine::nativename {

namespace {

constexpr char16_t escapeBase = 0xDC00;

bool isEscapedByte(char16_t unit)
{
    return unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF;
}

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF are not valid).
qsizetype validSequence(QByteArrayView bytes)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    qsizetype length;
    char32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (at(i) & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    // QString::fromUtf8 drops a byte-order mark at the start of what it decodes, and so would
    // lose the bytes EF BB BF at the start of a name or right after a byte that is not UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0; // the valid run not yet decoded
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (const qsizetype length = validSequence(bytes.sliced(i))) {
            i += length;
            continue;
        }
        text += utf8.decode(bytes.sliced(start, i - start));
        text += QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[i])));
        start = ++i;
    }
    text += utf8.decode(bytes.sliced(start));
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscapedByte(text[i].unicode()) || (i > 0 && text[i - 1].isHighSurrogate()))
            continue;
        bytes += text.sliced(start, i - start).toUtf8();
        bytes += char(text[i].unicode() - escapeBase);
        start = i + 1;
    }
    bytes += text.sliced(start).toUtf8();
    return bytes;
}

bool holdsRawBytes(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isEscapedByte(text[i].unicode()) && !(i > 0 && text[i - 1].isHighSurrogate()))
            return true;
    }
    return false;
}

QUrl fileUrl(const QString &path)
{
    if (!holdsRawBytes(path)) {
        // QUrl mangles a few characters (U+FFFE, U+FFFF and the like of them in the other
        // planes): it writes some of them wrongly and reads them back as U+FFFD. A path that
        // does not come back from QUrl's written form takes the form of its bytes below.
        const QUrl url = QUrl::fromLocalFile(path);
        if (QUrl::fromEncoded(url.toEncoded(), QUrl::StrictMode).toLocalFile() == path)
            return url;
    }
    // Everything but the unreserved characters and "/" is percent-encoded, so the URL holds
    // exactly these bytes; QUrl keeps a %XX that is not UTF-8 as it is.
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + encode(path).toPercentEncoding("/"), QUrl::StrictMode);
}

QString localPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString path = decode(bytes);
    if (holdsRawBytes(path))
        return path;
    // QUrl's text, unless it lost some of the bytes (a character it mangles); the path of a
    // URL with a host does not hold the host, which QUrl's text does.
    const QString local = url.toLocalFile();
    if (url.host().isEmpty() && encode(local) != bytes)
        return path;
    return local;
}

} // namespace tavrine::nativename

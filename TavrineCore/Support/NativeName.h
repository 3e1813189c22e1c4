#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>

// File names on Linux are bytes, not text: a folder may hold a name that is not UTF-8 (bytes FF
// FE written by an old tool or another locale). QFile::encodeName/decodeName turn such bytes
// into U+FFFD and so can never name the file again. These functions carry every name without
// loss, through text and through a file URL:
//   - as text, valid UTF-8 is decoded as usual and every other byte b (0x80 to 0xFF) becomes
//     the unpaired surrogate U+DC00 + b, which no decoded name can hold otherwise;
//   - as a file URL, such a path is written with its bytes percent-encoded (%FF%FE), which the
//     history stores and reads back unchanged; so is a path with a character that QUrl cannot
//     carry as text (U+FFFE, U+FFFF and the like of them).
// Paths that are valid UTF-8 come out exactly as QFile and QUrl::fromLocalFile give them.
namespace tavrine::nativename {

// The bytes as lossless text.
[[nodiscard]] QString decode(QByteArrayView bytes);
// The inverse of decode(): the exact bytes. Text from elsewhere is UTF-8 encoded; an unpaired
// surrogate that decode() cannot have made becomes U+FFFD.
[[nodiscard]] QByteArray encode(QStringView text);
// Whether the text holds a byte that is not UTF-8 (one that decode() escaped).
[[nodiscard]] bool holdsRawBytes(QStringView text);

// The file URL of a path given as decode() text.
[[nodiscard]] QUrl fileUrl(const QString &path);
// The path of a local file URL as decode() text (empty when the URL is not a local file).
[[nodiscard]] QString localPath(const QUrl &url);

} // namespace tavrine::nativename

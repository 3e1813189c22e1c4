#pragma once

#include <QString>
#include <QUrl>

namespace tavrine {

// One downloadable speech model: a plain value.
struct WhisperModel {
    // The file name, also the last component of `url`.
    QString name;
    // Where the file is downloaded from.
    QUrl url;
    // The SHA-256 digest of the whole file: 64 lower-case hexadecimal characters.
    QString sha256;
    // The exact file size in bytes.
    qint64 size = 0;

    bool operator==(const WhisperModel &) const = default;

    // The production model (large-v3-turbo, 5-bit quantised), at one fixed revision of its
    // public repository, so that its digest never changes under us.
    [[nodiscard]] static const WhisperModel &turbo();
};

} // namespace tavrine

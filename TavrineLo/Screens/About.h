#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrine::About {

// One open-source component the application uses, with the licence it comes under.
struct License {
    // Shown in the row and as the sheet's title; the record's identity.
    QString name;
    // The licence's name as the row shows it.
    QString license;
    // The base name of the licence text among the licence files (extension "txt"); a row
    // without one has no button.
    std::optional<QString> resource;

    bool operator==(const License &) const = default;
};

// Where the build puts the licence texts it gathered from the installed packages: the
// whisper.cpp and FFmpeg copyright files, the fonts' OFL texts, and the installed ffmpeg's
// build description ("FFmpeg-VERSION") and licence statement ("FFmpeg-BUILD-LICENSE").
[[nodiscard]] QString resourceFolder();

// The four components, in the order the about section lists them: whisper.cpp, FFmpeg,
// Prata, Poppins. FFmpeg's licence is the one the installed ffmpeg states for its build, read
// from `folder`.
[[nodiscard]] QList<License> licenses(const QString &folder = resourceFolder());

// The name of the licence an ffmpeg build states (the output of `ffmpeg -L`): "GPL 2 ou
// posterior" for a build with GPL parts (Debian's), "LGPL 2.1 ou posterior" for a plain one.
// Nothing for a statement that names no GNU licence version (a build with non-free parts).
[[nodiscard]] std::optional<QString> ffmpegLicenseName(const QString &statement);

// "<version> (<build>)", with "?" for each value that is missing or empty: "1.0.0 (7)".
[[nodiscard]] QString version(const std::optional<QString> &shortVersion, const std::optional<QString> &build);
// The running application's version and build number, as above.
[[nodiscard]] QString applicationVersion();

// The whole of the text file `<folder>/<baseName>.txt` as UTF-8; nothing when it is missing,
// cannot be read, or is not valid UTF-8.
[[nodiscard]] std::optional<QString> resource(const QString &baseName, const QString &folder = resourceFolder());

// What the licence sheet shows for `item`: the empty text when it has no licence file or the
// file cannot be read; for FFmpeg, a notice naming the licence, the source address and the
// build description come before the licence itself.
[[nodiscard]] QString text(const License &item, const QString &folder = resourceFolder());

} // namespace tavrine::About

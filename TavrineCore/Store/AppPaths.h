#pragma once

#include "Support/Result.h"

#include <QString>

namespace tavrine {

// The application's data folder and every fixed folder and file inside it. A plain value:
// only `root` is stored; every other location is derived on each use, and deriving one
// neither creates nor examines anything on disk.
//
// Locations are absolute local paths. Folder locations end with "/" (so that a file name can
// be appended directly), file locations do not.
class AppPaths {
public:
    // `root` is taken as a folder: a missing trailing "/" is added. A relative path is made
    // absolute against the current directory at construction.
    explicit AppPaths(const QString &root);

    // The user's data folder: $XDG_DATA_HOME (default ~/.local/share) + "Tavrine Lo/".
    [[nodiscard]] static AppPaths standard();

    [[nodiscard]] QString root() const { return m_root; }
    [[nodiscard]] QString models() const { return m_root + QStringLiteral("models/"); }
    [[nodiscard]] QString transcripts() const { return m_root + QStringLiteral("transcripts/"); }
    [[nodiscard]] QString logs() const { return m_root + QStringLiteral("logs/"); }
    [[nodiscard]] QString temporary() const { return m_root + QStringLiteral("tmp/"); }
    [[nodiscard]] QString recordingsFile() const { return m_root + QStringLiteral("recordings.json"); }
    [[nodiscard]] QString stateFile() const { return m_root + QStringLiteral("state.json"); }

    // Creates root, models, transcripts, logs and temporary, in this order, each with its
    // missing parents, every new folder private to the user (0700); an existing folder is no
    // error and keeps its mode. Stops at the first folder that cannot
    // be created and returns the system's description of that failure; the folders before it
    // stay, the ones after it are not attempted.
    [[nodiscard]] Result<void, QString> createDirectories() const;

    bool operator==(const AppPaths &) const = default;

private:
    QString m_root;
};

} // namespace tavrine

#pragma once

#include "Support/Result.h"

#include <QString>

// The data folder holds titles, transcripts and the server address: nothing in it is for the
// other users of the computer. Folders are made 0700 and files 0600, whatever the umask.
namespace tavrine::privatefiles {

constexpr unsigned folderMode = 0700;
constexpr unsigned fileMode = 0600;

// Creates the folder with every missing parent, each new one 0700 (an existing folder keeps
// its mode). Fails with the system's description of the first folder that cannot be made.
[[nodiscard]] Result<void, QString> makeFolders(const QString &path);

// Takes the group's and everyone else's permissions away from the folder and from everything
// below it, when the folder belongs to this user; of what lies below, only what belongs to
// this user is changed. Symbolic links are neither changed nor followed. Failures are ignored:
// a folder that cannot be tightened still works.
void restrictToOwner(const QString &folder);

} // namespace tavrine::privatefiles

#pragma once

#include "Support/Result.h"

#include <QByteArrayView>
#include <QString>

namespace tavrine {

// Replaces the file at `path` with `bytes` so that any reader, and the file after a crash or
// power loss, holds either the old content or the new, never a part of either. The bytes go
// to a temporary file in the same folder, which is flushed to disk and then renamed over the
// target; on any failure the old file stays as it was and the description of the failure
// (naming the file) is returned.
[[nodiscard]] Result<void, QString> writeFileAtomically(const QString &path, QByteArrayView bytes);

} // namespace tavrine

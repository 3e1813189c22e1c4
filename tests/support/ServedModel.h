#pragma once

#include "Media/ModelStore.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace tavrine::test {

// A tiny whisper model written to `file`, and the model store (in `modelsFolder`) that fetches
// it from `url` as the application's store would: built for that file's size and SHA-256,
// trusting the test certificate, and seeing plenty of free space whatever the disk holds. The
// caller serves the file at `url`. Null, with the reason in `error`, when the file cannot be
// written or read.
[[nodiscard]] std::shared_ptr<ModelStore> servedTinyModelStore(const QString &file, const QUrl &url,
                                                               const QString &modelsFolder, QString &error);

} // namespace tavrine::test

#pragma once

#include <QString>

namespace tavrine::WhisperModelFile {

// Whether the file at `path` is a whole whisper model in the legacy ggml format that the
// library can be given. The library's loader aborts the process on some damage (a file cut
// inside its header, an unknown file type, a vocabulary without the " " token) and silently
// loads a file cut inside its last tensor, so every model is checked here first: the magic, the
// hyper-parameters and file type, the mel filters, the vocabulary, and every tensor record,
// which must be exactly the tensors the hyper-parameters call for, with their data, up to the
// end of the file.
[[nodiscard]] bool isLoadable(const QString &path);

} // namespace tavrine::WhisperModelFile

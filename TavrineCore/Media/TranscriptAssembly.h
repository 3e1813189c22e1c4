#pragma once

#include <QString>
#include <QStringList>

namespace tavrine::TranscriptAssembly {

// One text from the recogniser's segments in order: each trimmed of spaces and tabs at both
// ends (line breaks stay), empty ones dropped, the rest joined with one space, then sanitised.
[[nodiscard]] QString join(const QStringList &segments);

} // namespace tavrine::TranscriptAssembly

/*
 * Finds a recording by file name with a linear scan; a null engine gives none.
 */
#include "support/RecordingLookup.h"

#include "Engine/TavrineEngine.h"

namespace tavrine::test {

std::optional<Recording> recordingNamed(const TavrineEngine *engine, const QString &fileName)
{
    if (engine) {
        for (const Recording &r : engine->recordings()) {
            if (r.fileName() == fileName)
                return r;
        }
    }
    return std::nullopt;
}

} // namespace tavrine::test

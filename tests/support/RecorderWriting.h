#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace tavrine::test {

// How a screen recorder writes: a piece at a time, each flushed, with a pause between pieces.
struct RecorderPace {
    qint64 pieceBytes = 256 * 1024;
    std::chrono::milliseconds pause{10};
};

// Copies `source` into `target` as a recorder writes, and keeps the file open for `heldAfter`
// once written (the event loop runs meanwhile). False when a file cannot be opened or written.
bool writeLikeARecorder(const QString &source, const QString &target, std::chrono::milliseconds heldAfter,
                        RecorderPace pace = {});

} // namespace tavrine::test

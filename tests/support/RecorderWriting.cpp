/*
 * Copies a file in flushed pieces with pauses, imitating a recorder that is still writing.
 */
#include "support/RecorderWriting.h"

#include <QFile>
#include <QTest>

namespace tavrine::test {

bool writeLikeARecorder(const QString &source, const QString &target, std::chrono::milliseconds heldAfter,
                        RecorderPace pace)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        // Each piece is flushed so other readers see the file grow step by step; a failed write or
        // flush ends the copy with false.
        if (out.write(in.read(pace.pieceBytes)) < 0 || !out.flush())
            return false;
        QTest::qWait(int(pace.pause.count()));
    }
    QTest::qWait(int(heldAfter.count()));
    return true;
}

} // namespace tavrine::test

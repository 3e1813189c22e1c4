/*
 * Supplies an EngineBuilder with the rig's fakes, opens the engine held by the rig, and reads and
 * writes the store directly, each time through a fresh RecordingStore on the same paths. It also
 * posts an empty event to let queued work drain, and builds recordings dated by the rig's clock.
 */
#include "support/EngineRig.h"

#include "Store/RecordingStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QTest>

#include <cstdlib>

namespace tavrine::test {

EngineParts EngineRig::parts()
{
    // The transcriber factory counts each request on the rig and hands back the same shared
    // transcriber every time.
    return EngineParts{
        .makeTransport = sender.factory(),
        .model = model,
        .extractor = extractor,
        .makeTranscriber =
            [this](const QString &) {
                ++transcribersMade;
                return transcriber;
            },
        .appVersion = QStringLiteral("1.2.3"),
    };
}

EngineDependencies EngineRig::dependencies()
{
    return dependenciesWith(parts());
}

LiveEngine &EngineRig::open()
{
    // qFail only records the failure, so abort ends the test because no engine exists to return a
    // reference to.
    if (!openInto(engine, parts())) {
        QTest::qFail("the data folder is locked", __FILE__, __LINE__);
        std::abort();
    }
    return *engine;
}

LocalDay EngineRig::today() const
{
    return LocalDay::fromDate(clock->now());
}

void EngineRig::storeHistory(const QList<Recording> &recordings)
{
    RecordingStore store(paths);
    // QVERIFY returns from this function on failure, which is why these store helpers return void.
    QVERIFY(store.saveRecordings(recordings).ok());
}

QList<Recording> EngineRig::storedHistory() const
{
    RecordingStore store(paths);
    return store.loadRecordings();
}

void EngineRig::storeState(const PersistedState &state)
{
    RecordingStore store(paths);
    QVERIFY(store.saveState(state).ok());
}

PersistedState EngineRig::storedState() const
{
    return RecordingStore(paths).loadState();
}

void EngineRig::storeTranscript(const QUuid &id, const QString &text)
{
    RecordingStore store(paths);
    QVERIFY(store.writeTranscript(text, id).ok());
}

QByteArray EngineRig::fileBytes(const QString &path) const
{
    QFile file(path);
    // An unopenable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Recording EngineRig::current(const QUuid &id) const
{
    const auto r = engine->recording(id);
    if (!r) {
        QTest::qFail("no such recording", __FILE__, __LINE__);
        std::abort();
    }
    return *r;
}

bool postedWorkRan()
{
    // Events posted to one thread are delivered in the order they were posted.
    auto ran = std::make_shared<bool>(false);
    // Since posted events arrive in order, by the time this lambda runs everything posted earlier
    // has run.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    // qWaitFor processes events while it waits, up to 10000 ms.
    return QTest::qWaitFor([&] { return *ran; }, 10000);
}

Recording recordingToday(const EngineRig &rig, TitleState title, TranscriptionState transcription,
                         SubmissionState submission, const QString &fileName)
{
    Recording r = recording(std::move(title), std::move(transcription), std::move(submission), rig.today());
    // Detected ten minutes ago and recorded an hour ago, so the recording predates its detection
    // by 3000 s.
    r.detectedAt = rig.clock->now().addSecs(-600);
    r.recordedAt = rig.clock->now().addSecs(-3600);
    if (!fileName.isEmpty())
        r.fileURL = QUrl::fromLocalFile(QStringLiteral("/srv/gravacoes/") + fileName);
    return r;
}

} // namespace tavrine::test

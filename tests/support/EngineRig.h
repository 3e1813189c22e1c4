#pragma once

#include "Engine/LiveEngine.h"
#include "Model/Recording.h"
#include "Store/PersistedState.h"
#include "Store/RecordingStore.h"
#include "support/EngineBuilder.h"
#include "support/FakeExtractor.h"
#include "support/FakeModel.h"
#include "support/FakeSender.h"
#include "support/FakeTranscriber.h"
#include "support/Gate.h"
#include "support/RecordingFixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QUuid>

#include <chrono>
#include <memory>

namespace tavrine::test {

using namespace std::chrono_literals;

// One data folder with every facility of the engine faked; the engine is opened on demand,
// and can be destroyed and opened again on the same folders. Every fake that the engine calls
// off the main thread is safe to call from any thread.
struct EngineRig : EngineBuilder {
    std::shared_ptr<FakeModel> model = std::make_shared<FakeModel>();
    std::shared_ptr<FakeExtractor> extractor = std::make_shared<FakeExtractor>();
    std::shared_ptr<FakeTranscriber> transcriber = std::make_shared<FakeTranscriber>();
    FakeSender sender;
    int transcribersMade = 0;
    std::unique_ptr<LiveEngine> engine;

    // The engine's dependencies: the rig's fakes, posting version "1.2.3".
    [[nodiscard]] EngineDependencies dependencies();
    // Fails the test, and ends it, when the data folder is locked.
    LiveEngine &open();

    [[nodiscard]] LocalDay today() const;

    // What is on disk, through a store of its own.
    void storeHistory(const QList<Recording> &recordings);
    [[nodiscard]] QList<Recording> storedHistory() const;
    void storeState(const PersistedState &state);
    [[nodiscard]] PersistedState storedState() const;
    void storeTranscript(const QUuid &id, const QString &text);
    [[nodiscard]] QByteArray fileBytes(const QString &path) const;

    // The open engine's recording with this id; fails the test, and ends it, when there is none.
    [[nodiscard]] Recording current(const QUuid &id) const;

private:
    [[nodiscard]] EngineParts parts();
};

// Lets the main thread run everything posted to it before this call (the engine's queued
// steps, the reports of its threads) and waits until it has. False when that takes over ten
// seconds.
[[nodiscard]] bool postedWorkRan();

// A recording dated today by the rig's clock, with its own file name.
[[nodiscard]] Recording recordingToday(const EngineRig &rig, TitleState title, TranscriptionState transcription,
                                       SubmissionState submission, const QString &fileName = {});

} // namespace tavrine::test

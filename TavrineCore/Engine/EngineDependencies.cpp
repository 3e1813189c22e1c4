/*
 * Builds the production EngineDependencies from fixed constants, the two tool paths and the app
 * version. One QNetworkAccessManager is shared by every transport. The transport factory captures
 * it by shared pointer, while each APIClient gets only a raw pointer, which stays valid while some
 * copy of the factory lives.
 */
#include "Engine/EngineDependencies.h"

#include "Engine/APIClient.h"
#include "Engine/ActivityAssertion.h"
#include "Engine/LoginItem.h"
#include "Engine/NetworkMonitor.h"
#include "Media/AudioExtractor.h"
#include "Media/ModelStore.h"
#include "Media/WhisperModel.h"
#include "Media/WhisperTranscriber.h"
#include "Store/EngineClock.h"
#include "Store/EngineLog.h"

#include <QNetworkAccessManager>

namespace tavrine {

namespace {

// The transfer time-out of each APIClient request, converted to milliseconds when the client is
// built.
constexpr std::chrono::seconds submissionTimeout{60};
// Handed to AudioExtractor as its minimum duration, in seconds.
constexpr double minimumAudioSeconds = 60.0;
// The folder watcher waits 5 s between passes while it tracks a file, and 60 s when it tracks
// none.
constexpr std::chrono::seconds livePassInterval{5};
constexpr std::chrono::seconds liveIdleInterval{60};

} // namespace

EngineDependencies EngineDependencies::live(const QString &ffmpeg, const QString &ffprobe, const QString &appVersion)
{
    const AppPaths paths = AppPaths::standard();

    // One manager for every submission, as a browser shares one connection pool. It belongs
    // to the thread live() runs on, the main thread, where the submission queue calls the
    // factory and the clients post.
    auto session = std::make_shared<QNetworkAccessManager>();
    TransportFactory makeTransport = [session, appVersion](const QUrl &serverURL) {
        return std::make_unique<APIClient>(serverURL, appVersion, session.get(),
                                           std::chrono::milliseconds(submissionTimeout));
    };

    // Builds a new transcriber on each call.
    TranscriberFactory makeTranscriber = [](const QString &modelFile) {
        return std::make_shared<WhisperTranscriber>(modelFile, WhisperTranscriber::performanceCores(),
                                                    /*useGPU=*/true, DecodingOptions::production);
    };

    return EngineDependencies{
        .paths = paths,
        .clock = std::make_shared<SystemClock>(),
        .makeTransport = std::move(makeTransport),
        .model = std::make_shared<ModelStore>(WhisperModel::turbo(), paths.models(), ModelStore::Configuration{}),
        .extractor = std::make_shared<AudioExtractor>(ffmpeg, ffprobe, minimumAudioSeconds),
        .makeTranscriber = std::move(makeTranscriber),
        .network = std::make_shared<PathNetworkMonitor>(),
        .loginItem = std::make_shared<MainAppLoginItem>(),
        .watcherInterval = livePassInterval,
        .watcherIdleInterval = liveIdleInterval,
        .appVersion = appVersion,
        .activity = std::make_shared<SystemActivityAssertion>(),
        .systemLog = std::make_shared<JournalSink>(),
    };
}

} // namespace tavrine

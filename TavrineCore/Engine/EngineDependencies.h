#pragma once

#include "Store/AppPaths.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

namespace tavrine {

class ActivityAsserting;
class AudioExtracting;
class EngineClock;
class LoginItemControlling;
class ModelProviding;
class NetworkMonitoring;
class SpeechTranscriber;
class SubmissionTransport;
class SystemLogSink;

// Every outside facility the live engine reaches, handed to it at construction and kept
// unchanged for its whole life. A plain value: copying it copies the references, so every
// copy drives the same objects. The engine builds none of these itself, so a test replaces
// exactly the facility it wants to control.
struct EngineDependencies {
    // Makes the sender of one submission for a server address. Called on the main thread
    // each time a submission run needs a sender, with the address current at that moment.
    using TransportFactory = std::function<std::unique_ptr<SubmissionTransport>(const QUrl &serverURL)>;
    // Makes the speech-to-text engine for a model file. The engine calls it once, on first
    // use, and keeps the result for its whole life.
    using TranscriberFactory = std::function<std::shared_ptr<SpeechTranscriber>(const QString &modelFile)>;

    // The data folder and its fixed subfolders.
    AppPaths paths;
    // Current time and waiting: today, the log, the submission back-off, every time stamp.
    std::shared_ptr<EngineClock> clock;
    TransportFactory makeTransport;
    // The speech model file: location, installed check, download.
    std::shared_ptr<ModelProviding> model;
    // Duration probe (for the folder watcher) and audio extraction (for the worker).
    std::shared_ptr<AudioExtracting> extractor;
    TranscriberFactory makeTranscriber;
    std::shared_ptr<NetworkMonitoring> network;
    std::shared_ptr<LoginItemControlling> loginItem;
    // The folder watcher's pause between passes while it tracks a file, and while it tracks
    // none.
    std::chrono::milliseconds watcherInterval;
    std::chrono::milliseconds watcherIdleInterval;
    // The version shown in the diagnostics.
    QString appVersion;
    // Keeps the machine awake while a transcription runs.
    std::shared_ptr<ActivityAsserting> activity;
    // Where the engine log mirrors its lines (the system journal); null: nowhere.
    std::shared_ptr<SystemLogSink> systemLog;
    // The size in bytes past which the engine log starts a new file, keeping one previous.
    qint64 logMaxBytes = 1'000'000;

    // The production wiring: the standard data folder, the system clock, the HTTPS client
    // with a 60 s time-out posting the version given here, the production model in the data
    // folder's "models", the extractor over the two tools with a 60 s minimum, whisper
    // transcribers on the fast physical cores with the GPU on and the production decoding,
    // the netlink network monitor, the autostart login item, watcher passes every 5 s (60 s
    // when idle), the desktop's activity assertion and the system journal. Only builds
    // objects: no folder is created, no tool run, no file read or written, so it succeeds
    // also where the tools or the model are missing.
    //
    // Call it on the main thread: the transports share one network access manager that lives
    // there.
    [[nodiscard]] static EngineDependencies live(const QString &ffmpeg, const QString &ffprobe,
                                                 const QString &appVersion);
};

} // namespace tavrine

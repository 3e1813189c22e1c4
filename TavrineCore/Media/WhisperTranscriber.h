#pragma once

#include "Media/DecodingOptions.h"
#include "Media/SpeechTranscriber.h"

#include <QString>

#include <mutex>

#include <whisper.h>

namespace tavrine {

class CallbackBox;

// The live SpeechTranscriber over the whisper.cpp library, for one model file. The model is
// loaded by the first call and kept until the transcriber is destroyed; a load that fails is
// tried again by the next call. Each call reads the WAV file on the calling thread and runs
// the recognition on a thread of its own with an 8 MiB stack, holding the transcriber's lock
// from start to end, so recognitions on one transcriber never overlap.
class WhisperTranscriber final : public SpeechTranscriber {
public:
    // Touches no file: the model is first read by the first transcribe(). `threads` ≥ 1.
    WhisperTranscriber(QString modelPath, int threads, bool useGPU, DecodingOptions options);
    ~WhisperTranscriber() override;
    WhisperTranscriber(const WhisperTranscriber &) = delete;
    WhisperTranscriber &operator=(const WhisperTranscriber &) = delete;

    [[nodiscard]] const QString &modelPath() const { return m_modelPath; }
    [[nodiscard]] int threads() const { return m_threads; }
    [[nodiscard]] bool useGPU() const { return m_useGPU; }
    [[nodiscard]] const DecodingOptions &options() const { return m_options; }

    // Fails with SystemError when the WAV file cannot be read and AudioTooLong beyond the
    // library's sample count, before any thread is started; with Cancelled when `cancel` is
    // stopped before or during the run (never Failed, whatever the library returned), the model
    // not being loaded for a call cancelled before its run; with ModelUnavailable when the
    // model file is missing, damaged or refused by the library; with Failed for any other
    // non-zero result. A recognition that yields nothing gives the empty text.
    [[nodiscard]] Result<QString, TranscriberError> transcribe(const QString &wavPath, const Progress &progress,
                                                               const CancelToken &cancel) override;

    // The number of recognition threads for this process on this machine: the physical cores
    // of its fastest cores.
    [[nodiscard]] static int performanceCores();

    // The library's recognition parameters for `options`; transcribe() then sets the thread
    // count, language, prompt, output switches and callbacks.
    [[nodiscard]] static whisper_full_params parameters(const DecodingOptions &options);

    // Primes the recogniser with the written forms of the names and religious vocabulary that
    // recur in the talks (UTF-8).
    static const char *const initialPrompt;

    // The stack of the recognition thread.
    static constexpr std::size_t stackBytes = 8 * 1024 * 1024;

private:
    struct Run;
    static void *runThread(void *run);

    [[nodiscard]] Result<QString, TranscriberError> run(const std::vector<float> &samples, CallbackBox &box);
    [[nodiscard]] Result<whisper_context *, TranscriberError> loadContext();

    const QString m_modelPath;
    const int m_threads;
    const bool m_useGPU;
    const DecodingOptions m_options;

    std::mutex m_lock;                    // held for each whole run, and while loading
    whisper_context *m_context = nullptr; // guarded by m_lock
};

} // namespace tavrine

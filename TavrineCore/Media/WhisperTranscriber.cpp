/*
 * Reads the WAV samples on the caller's thread, then runs one recognition on a dedicated pthread
 * with a larger stack and joins it, so transcribe() blocks until the run ends. A Run in the
 * caller's frame hands pointers to the thread and carries the result back, which works because the
 * caller joins before returning. run() holds m_lock while loadContext() lazily loads the model and
 * whisper_full recognises. The two callbacks reach the caller's progress and cancellation through
 * the CallbackBox.
 */
#include "Media/WhisperTranscriber.h"

#include "Media/CallbackBox.h"
#include "Media/PerformanceCores.h"
#include "Media/TranscriptAssembly.h"
#include "Media/WAVFile.h"
#include "Media/WhisperLibrary.h"
#include "Media/WhisperModelFile.h"

#include <QFile>

#include <pthread.h>

#include <exception>
#include <limits>
#include <optional>

namespace tavrine {

namespace {

void onProgress(whisper_context *, whisper_state *, int percent, void *box)
{
    // The library passes back the user data set in run(); a null box is ignored.
    if (box)
        static_cast<CallbackBox *>(box)->report(percent);
}

// Polled by the library between graph evaluations.
bool shouldAbort(void *box)
{
    return box && static_cast<CallbackBox *>(box)->isCancelled();
}

} // namespace

const char *const WhisperTranscriber::initialPrompt =
    "Homilia católica do pregador sobre a fé, a conversão, a misericórdia de Cristo, a "
    "Eucaristia e a Igreja. São José, São Pedro, Santa Isabel, São Francisco de Assis, Santo "
    "Antônio, Santa Clara, Santa Teresinha, Santo Agostinho. Nossa Senhora Aparecida, Nossa "
    "Senhora de Fátima, Imaculada Conceição, Rainha da Paz, Lourdes, Guadalupe. Jerusalém, "
    "Belém, Samaria, Galileia, Cafarnaum, Monte Tabor, Getsêmani, Calvário, rio Jordão. "
    "Advento, Natal, Quaresma, Páscoa, Pentecostes, Gênesis, Êxodo, Salmos, Apocalipse, "
    "Aleluia, Magnificat.";

// transcribe() reads result only after a successful create and join, and by then runThread has
// emplaced it on every path.
struct WhisperTranscriber::Run {
    WhisperTranscriber *transcriber;
    const std::vector<float> *samples;
    CallbackBox *box;
    std::optional<Result<QString, TranscriberError>> result;
};

WhisperTranscriber::WhisperTranscriber(QString modelPath, int threads, bool useGPU, DecodingOptions options)
    : m_modelPath(std::move(modelPath)), m_threads(threads), m_useGPU(useGPU), m_options(options)
{
    Q_ASSERT(threads >= 1);
}

WhisperTranscriber::~WhisperTranscriber()
{
    if (m_context)
        whisper_free(m_context);
}

int WhisperTranscriber::performanceCores()
{
    return PerformanceCores::count();
}

whisper_full_params WhisperTranscriber::parameters(const DecodingOptions &options)
{
    // A beam size of 0 or 1 selects greedy sampling and leaves the library's default beam settings
    // untouched.
    const bool beamSearch = options.beamSize >= 2;
    whisper_full_params p = whisper_full_default_params(beamSearch ? WHISPER_SAMPLING_BEAM_SEARCH
                                                                   : WHISPER_SAMPLING_GREEDY);
    if (beamSearch)
        p.beam_search.beam_size = options.beamSize;
    p.no_context = options.noContext;
    p.carry_initial_prompt = options.carryInitialPrompt;
    // A zero increment turns off the library's retries at higher temperature.
    if (!options.temperatureFallback)
        p.temperature_inc = 0.0f;
    return p;
}

Result<QString, TranscriberError> WhisperTranscriber::transcribe(const QString &wavPath, const Progress &progress,
                                                                 const CancelToken &cancel)
{
    auto samples = WAVFile::samples(wavPath);
    if (!samples)
        return failure(TranscriberError(TranscriberError::SystemError{samples.error()}));
    // The library takes the count as a signed 32-bit integer; more is refused, never cut.
    const auto count = qint64(samples.value().size());
    if (count > std::numeric_limits<qint32>::max())
        return failure(TranscriberError(TranscriberError::AudioTooLong{count}));

    CallbackBox box(progress);
    // The hook is handed a lambda that cancels the box. Box, hook and samples outlive the thread,
    // since transcribe() joins it before any of them is destroyed.
    const CancelHook hook(cancel, [&box] { box.cancel(); });

    Run job{this, &samples.value(), &box, std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, &WhisperTranscriber::runThread, &job);
    // Destroying the attributes after pthread_create does not affect the created thread.
    pthread_attr_destroy(&attributes);
    // pthread_create returns its error number instead of setting errno, hence passing started to
    // qt_error_string.
    if (started != 0)
        return failure(TranscriberError(TranscriberError::SystemError{qt_error_string(started)}));
    pthread_join(thread, nullptr);
    return std::move(*job.result);
}

void *WhisperTranscriber::runThread(void *argument)
{
    auto *job = static_cast<Run *>(argument);
    // Nothing may leave a thread function by an exception; the library can throw (std::bad_alloc).
    try {
        job->result.emplace(job->transcriber->run(*job->samples, *job->box));
    } catch (const std::exception &e) {
        job->result.emplace(failure(TranscriberError(TranscriberError::SystemError{QString::fromLocal8Bit(e.what())})));
    } catch (...) {
        job->result.emplace(
            failure(TranscriberError(TranscriberError::SystemError{QStringLiteral("unknown exception")})));
    }
    return nullptr;
}

Result<QString, TranscriberError> WhisperTranscriber::run(const std::vector<float> &samples, CallbackBox &box)
{
    // Loading and the whole recognition stay under one lock, so no two runs use m_context at once.
    const std::lock_guard guard(m_lock);
    // A cancellation that arrived while waiting for the lock, or before the thread started,
    // returns here without loading the model.
    if (box.isCancelled())
        return failure(TranscriberError(TranscriberError::Cancelled{}));
    const auto context = loadContext();
    if (!context)
        return failure(context.error());

    // The library keeps these pointers only for the duration of the call.
    const QByteArray prompt(initialPrompt);
    const QByteArray language("pt");
    whisper_full_params p = parameters(m_options);
    p.n_threads = m_threads;
    p.translate = false;
    p.no_timestamps = false;
    p.print_special = false;
    p.print_progress = false;
    p.print_realtime = false;
    p.print_timestamps = false;
    p.initial_prompt = prompt.constData();
    p.language = language.constData();
    p.progress_callback = onProgress;
    p.progress_callback_user_data = &box;
    p.abort_callback = shouldAbort;
    p.abort_callback_user_data = &box;

    // The cast is lossless because transcribe() refused more than the largest qint32 of samples.
    const int result = whisper_full(context.value(), p, samples.data(), int(samples.size()));
    // An aborted run ends with a non-zero result, which is the cancellation, not a failure.
    if (box.isCancelled())
        return failure(TranscriberError(TranscriberError::Cancelled{}));
    if (result != 0)
        return failure(TranscriberError(TranscriberError::Failed{result}));

    QStringList texts;
    // Segments are read after the run and joined in order. Zero segments passes an empty list.
    const int segments = whisper_full_n_segments(context.value());
    for (int i = 0; i < segments; ++i)
        texts.append(QString::fromUtf8(whisper_full_get_segment_text(context.value(), i)));
    box.report(100);
    return TranscriptAssembly::join(texts);
}

Result<whisper_context *, TranscriberError> WhisperTranscriber::loadContext()
{
    // Called under m_lock, so this test and the assignment below cannot race.
    if (m_context)
        return m_context;
    // Validation runs on each attempt until a load succeeds and is skipped afterwards.
    if (!WhisperModelFile::isLoadable(m_modelPath))
        return failure(TranscriberError(TranscriberError::ModelUnavailable{}));

    // prepare() runs before the first whisper_init call so the log routing and back ends are in
    // place.
    WhisperLibrary::prepare();
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = m_useGPU;
    // encodeName gives the path in the local 8-bit file-system encoding that the C API takes.
    m_context = whisper_init_from_file_with_params(QFile::encodeName(m_modelPath).constData(), params);
    if (!m_context)
        return failure(TranscriberError(TranscriberError::ModelUnavailable{}));
    return m_context;
}

} // namespace tavrine

/*
 * Fakes for every outside facility the live engine uses, plus `EngineRig`, which builds
 * `EngineDependencies` from them over a temporary data folder and opens a `LiveEngine` on demand.
 * A test sets the fakes' public fields, scripts and gates first, then calls `open()` and
 * `start()`. Gates let a test hold a fake in the middle of a call, watch how many callers wait,
 * and release or cancel them. The rig reads back what reached disk through stores and a log reader
 * of its own, and the `describe`/`toString` overloads let QCOMPARE print engine states when they
 * differ.
 */
#pragma once

#include "Engine/ActivityAssertion.h"
#include "Engine/EngineDependencies.h"
#include "Engine/LiveEngine.h"
#include "Engine/LoginItem.h"
#include "Engine/NetworkMonitor.h"
#include "Engine/SubmissionTransport.h"
#include "Media/AudioExtracting.h"
#include "Media/ModelProviding.h"
#include "Media/SpeechTranscriber.h"
#include "Store/EngineLog.h"
#include "Store/RecordingStore.h"
#include "support/ManualClock.h"
#include "support/RecordingFixtures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

// Stand-ins for the live engine's outside facilities, and a rig that wires them, shared by the
// engine tests. Every fake that the engine calls off the main thread is safe to call from any
// thread.
namespace tavrine::test {

using namespace std::chrono_literals;

// A barrier a fake waits at until the test opens it or the caller's token is stopped.
class Gate {
public:
    // Open by default, so a fake's call passes straight through unless a test closes its gate
    // first.
    explicit Gate(bool open = true) : m_open(open) {}

    void open()
    {
        const std::lock_guard guard(m_lock);
        m_open = true;
        // Every waiter is woken and rechecks `m_open`; `close()` needs no notify because a waiter
        // only ever waits for the gate to open.
        m_changed.notify_all();
    }
    void close()
    {
        const std::lock_guard guard(m_lock);
        m_open = false;
    }
    // False when `token` was stopped before the gate opened.
    bool pass(const CancelToken &token)
    {
        std::unique_lock lock(m_lock);
        ++m_waiting;
        // The wait that takes a stop token returns the predicate's value when it exits, so a token
        // stopped while the gate is still closed yields false, and an open gate yields true even
        // if the token is stopped too.
        const bool opened = m_changed.wait(lock, token, [this] { return m_open; });
        // Both counters change under the lock, so `waiting()` counts callers blocked right now and
        // `left()` counts every exit, whether passed or cancelled.
        --m_waiting;
        ++m_passedOrLeft;
        return opened;
    }
    [[nodiscard]] int waiting() const
    {
        const std::lock_guard guard(m_lock);
        return m_waiting;
    }
    // Callers that have left the gate, through it or cancelled.
    [[nodiscard]] int left() const
    {
        const std::lock_guard guard(m_lock);
        return m_passedOrLeft;
    }

private:
    mutable std::mutex m_lock;
    std::condition_variable_any m_changed;
    bool m_open;
    int m_waiting = 0;
    int m_passedOrLeft = 0;
};

class FakeModel final : public ModelProviding {
public:
    // Starts installed, so the engine sees a model unless a test clears this.
    std::atomic<bool> installed = true;
    // What the next download reports, in order, and how it ends (absent: success, which also
    // makes the model installed). The download waits at `gate` after its reports.
    QList<ModelState> reports;
    std::optional<ModelFailure> outcome;
    Gate gate{true};
    std::atomic<int> downloads = 0;

    [[nodiscard]] QString fileURL() const override { return QStringLiteral("/nowhere/model.bin"); }
    [[nodiscard]] bool isInstalled() const override { return installed; }
    [[nodiscard]] Result<void, ModelFailure> download(const Progress &progress, const CancelToken &cancel) override
    {
        // Counted before the reports and the gate, so a test can see that a download began while
        // it is still held.
        ++downloads;
        for (const ModelState &report : reports)
            progress(report);
        // A download cancelled at the gate is reported as a network failure, not as a separate
        // cancellation.
        if (!gate.pass(cancel))
            return failure(ModelFailure::network);
        if (outcome)
            return failure(*outcome);
        // Only a successful download marks the model installed; a scripted `outcome` leaves
        // `installed` as it was.
        installed = true;
        return {};
    }
};

// Writes a small file as the "WAV" of every extraction, so a test can see it removed.
class FakeExtractor final : public AudioExtracting {
public:
    mutable Gate gate{true};
    // Duration handed back with each extracted WAV; `probeDuration` returns its own fixed value
    // and does not read this field.
    double seconds = 3599.75;

    // Fails the extraction of a file with this name.
    void failFor(const QString &fileName, ExtractionError error)
    {
        const std::lock_guard guard(m_lock);
        m_errors.insert(fileName, error);
    }
    [[nodiscard]] QStringList extracted() const
    {
        const std::lock_guard guard(m_lock);
        return m_files;
    }
    [[nodiscard]] QStringList written() const
    {
        const std::lock_guard guard(m_lock);
        return m_written;
    }

    [[nodiscard]] std::optional<double> probeDuration(const QString &, const CancelToken &) const override
    {
        return 3599.75;
    }
    [[nodiscard]] Result<ExtractedAudio, ExtractionError> extract(const QString &file, const QString &directory,
                                                                  const CancelToken &cancel) const override
    {
        {
            const std::lock_guard guard(m_lock);
            // Recorded before the gate, so `extracted()` lists a file even while its extraction is
            // held or after it was cancelled.
            m_files << QFileInfo(file).fileName();
        }
        if (!gate.pass(cancel))
            return failure(ExtractionError::cancelled);
        std::optional<ExtractionError> error;
        {
            const std::lock_guard guard(m_lock);
            // Failures are matched by bare file name, so the same name in any folder fails the
            // same way.
            if (const auto it = m_errors.constFind(QFileInfo(file).fileName()); it != m_errors.constEnd())
                error = *it;
        }
        if (error)
            return failure(*error);
        QDir().mkpath(directory);
        // An uppercase UUID name gives each extraction its own file in `directory`, even for the
        // same source.
        const QString path = QDir(directory).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                      + QStringLiteral(".wav"));
        QFile wav(path);
        // Only four bytes are written; a failed open or a short write both count as an unreadable
        // source.
        if (!wav.open(QIODevice::WriteOnly) || wav.write("RIFF") != 4)
            return failure(ExtractionError::unreadable);
        {
            const std::lock_guard guard(m_lock);
            // Only paths that were really written are kept, so a test can check each one against
            // the disk to see it removed.
            m_written << path;
        }
        return ExtractedAudio{path, seconds};
    }

private:
    mutable std::mutex m_lock;
    mutable QStringList m_files;
    mutable QStringList m_written;
    QHash<QString, ExtractionError> m_errors;
};

// A transcriber the test controls: it reports `progress`, then waits at `gate`, then answers
// with `answer`.
class FakeTranscriber final : public SpeechTranscriber {
public:
    Gate gate{true};

    void setAnswer(Result<QString, TranscriberError> answer)
    {
        const std::lock_guard guard(m_lock);
        m_answer = std::move(answer);
    }
    void setProgress(QList<double> fractions)
    {
        const std::lock_guard guard(m_lock);
        m_progress = std::move(fractions);
    }
    // The WAV files it was given, and whether each existed when it was given.
    [[nodiscard]] QList<std::pair<QString, bool>> calls() const
    {
        const std::lock_guard guard(m_lock);
        return m_calls;
    }

    [[nodiscard]] Result<QString, TranscriberError> transcribe(const QString &wavPath, const Progress &progress,
                                                               const CancelToken &cancel) override
    {
        QList<double> fractions;
        {
            const std::lock_guard guard(m_lock);
            // Existence is checked at the moment of the call, which shows whether the WAV was
            // still there when transcription began.
            m_calls.append({wavPath, QFileInfo::exists(wavPath)});
            fractions = m_progress;
        }
        // Progress goes out after the lock is released, so a callback may call back into this
        // fake.
        for (double f : fractions)
            progress(f);
        if (!gate.pass(cancel))
            return failure(TranscriberError(TranscriberError::Cancelled{}));
        const std::lock_guard guard(m_lock);
        // Read after the gate, so a test may change the answer while a call is held.
        return m_answer;
    }

private:
    mutable std::mutex m_lock;
    QList<std::pair<QString, bool>> m_calls;
    QList<double> m_progress;
    Result<QString, TranscriberError> m_answer = longPortugueseText();

public:
    // About 700 Unicode scalars of Portuguese: long enough to be sent.
    static QString longPortugueseText()
    {
        QString text;
        for (int i = 0; i < 6; ++i)
            text += QStringLiteral("Meus irmãos, o Evangelho de hoje lembra que tudo passa e só o amor de Deus "
                                   "permanece; parágrafo %1. ")
                        .arg(i + 1);
        // Drops the space left after the sixth paragraph.
        return text.trimmed();
    }
};

class FakeNetwork final : public NetworkMonitoring {
public:
    void start(std::function<void(bool)> onChange) override
    {
        ++starts;
        m_onChange = std::move(onChange);
    }
    void stop() override
    {
        ++stops;
        m_onChange = nullptr;
    }
    // Reports from a thread of the monitor's own, as the live monitor does.
    void report(bool online)
    {
        if (!m_onChange)
            return;
        // The callback is copied into a new thread and joined, so `report` returns only after the
        // engine's handler has run; with no monitor started, or after `stop()`, it does nothing.
        std::thread([callback = m_onChange, online] { callback(online); }).join();
    }
    int starts = 0;
    int stops = 0;

private:
    std::function<void(bool)> m_onChange;
};

class FakeLoginItem final : public LoginItemControlling {
public:
    [[nodiscard]] Result<void, QString> setEnabled(bool enabled) override
    {
        calls << enabled;
        if (failing)
            return failure(QStringLiteral("sem permissão"));
        return {};
    }
    QList<bool> calls;
    bool failing = false;
};

class FakeActivity final : public ActivityAsserting {
public:
    class Held final : public Activity {
    public:
        // Each `Held` raises the shared count for as long as it lives, so `heldNow()` is the
        // number of activities the engine still holds; the shared counter outlives the fake if an
        // activity does.
        explicit Held(std::shared_ptr<std::atomic<int>> count) : m_count(std::move(count)) { ++*m_count; }
        ~Held() override { --*m_count; }

    private:
        std::shared_ptr<std::atomic<int>> m_count;
    };

    [[nodiscard]] std::unique_ptr<Activity> beginActivity(const QString &reason) override
    {
        reasons << reason;
        return std::make_unique<Held>(held);
    }
    [[nodiscard]] int heldNow() const { return *held; }

    QStringList reasons;
    std::shared_ptr<std::atomic<int>> held = std::make_shared<std::atomic<int>>(0);
};

// A sender that answers every attempt with the next scripted outcome (Sent{new} when the
// script is empty), through the context's event loop as a real transport does; with `hold`
// set, attempts wait until the test answers them.
class FakeSender {
public:
    struct Attempt {
        QUrl server;
        SubmissionPayload payload;
        QPointer<QObject> context;
        std::function<void(SubmissionOutcome)> done;
    };

    // Consumed from the front, one outcome per attempt that is not held.
    std::deque<SubmissionOutcome> script;
    bool hold = false;
    // Every attempt is kept, held or answered, and `answer` addresses them by their index here.
    QList<Attempt> attempts;

    EngineDependencies::TransportFactory factory()
    {
        // Each transport refers to this sender by reference, so the sender has to outlive every
        // transport the engine makes.
        return [this](const QUrl &server) { return std::make_unique<Transport>(*this, server); };
    }

    void answer(qsizetype index, const SubmissionOutcome &outcome)
    {
        const Attempt &attempt = attempts[index];
        // If the context object is gone the answer is dropped; otherwise it is queued to that
        // object's thread and runs on a later event loop pass, never inside `submit`.
        if (attempt.context)
            QMetaObject::invokeMethod(attempt.context.data(), [done = attempt.done, outcome] { done(outcome); },
                                      Qt::QueuedConnection);
    }

private:
    class Transport final : public SubmissionTransport {
    public:
        Transport(FakeSender &sender, QUrl server) : m_sender(sender), m_server(std::move(server)) {}
        void submit(const SubmissionPayload &payload, CancelToken, QObject *context,
                    std::function<void(SubmissionOutcome)> done) override
        {
            // Recorded before the `hold` check, so a held attempt can be answered later through
            // `answer(index, …)`.
            m_sender.attempts.append({m_server, payload, context, std::move(done)});
            if (m_sender.hold)
                return;
            SubmissionOutcome outcome = SubmissionOutcome::Sent{SubmissionResult::new_};
            if (!m_sender.script.empty()) {
                outcome = m_sender.script.front();
                m_sender.script.pop_front();
            }
            // The attempt just appended is the last one, so its index is size minus one.
            m_sender.answer(m_sender.attempts.size() - 1, outcome);
        }

    private:
        FakeSender &m_sender;
        QUrl m_server;
    };
};

// One data folder with every facility faked; the engine is opened on demand, and can be
// destroyed and opened again on the same folders.
struct EngineRig {
    QTemporaryDir dir;
    // The engine's data lives in a subfolder, leaving the temporary folder itself free for other
    // test files such as a videos folder.
    AppPaths paths{dir.path() + QStringLiteral("/data")};
    // At a whole second, as the stored form keeps times, so a stored time compares equal.
    std::shared_ptr<ManualClock> clock =
        std::make_shared<ManualClock>(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC));
    std::shared_ptr<FakeModel> model = std::make_shared<FakeModel>();
    std::shared_ptr<FakeExtractor> extractor = std::make_shared<FakeExtractor>();
    std::shared_ptr<FakeTranscriber> transcriber = std::make_shared<FakeTranscriber>();
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<FakeLoginItem> loginItem = std::make_shared<FakeLoginItem>();
    std::shared_ptr<FakeActivity> activity = std::make_shared<FakeActivity>();
    FakeSender sender;
    int transcribersMade = 0;
    std::unique_ptr<LiveEngine> engine;

    [[nodiscard]] EngineDependencies dependencies()
    {
        return EngineDependencies{
            .paths = paths,
            .clock = clock,
            .makeTransport = sender.factory(),
            .model = model,
            .extractor = extractor,
            .makeTranscriber =
                [this](const QString &) {
                    ++transcribersMade;
                    return transcriber;
                },
            .network = network,
            .loginItem = loginItem,
            .watcherInterval = 100ms,
            .watcherIdleInterval = 1s,
            .appVersion = QStringLiteral("1.2.3"),
            .activity = activity,
            .systemLog = nullptr,
        };
    }

    LiveEngine &open()
    {
        // The previous engine, if any, is still alive while this one opens and is destroyed only
        // by the assignment below.
        auto opened = LiveEngine::open(dependencies());
        if (!opened) {
            QTest::qFail("the data folder is locked", __FILE__, __LINE__);
            // A reference cannot be returned when opening fails, so the test is marked failed and
            // the process ends.
            std::abort();
        }
        engine = std::move(opened).value();
        return *engine;
    }

    [[nodiscard]] LocalDay today() const { return LocalDay::fromDate(clock->now()); }

    // What is on disk, through a store of its own.
    void storeHistory(const QList<Recording> &recordings)
    {
        // A fresh store on each call reads what reached the disk, not what the engine holds in
        // memory.
        RecordingStore store(paths);
        QVERIFY(store.saveRecordings(recordings).ok());
    }
    [[nodiscard]] QList<Recording> storedHistory() const
    {
        RecordingStore store(paths);
        return store.loadRecordings();
    }
    void storeState(const PersistedState &state)
    {
        RecordingStore store(paths);
        QVERIFY(store.saveState(state).ok());
    }
    [[nodiscard]] PersistedState storedState() const { return RecordingStore(paths).loadState(); }
    void storeTranscript(const QUuid &id, const QString &text)
    {
        RecordingStore store(paths);
        QVERIFY(store.writeTranscript(text, id).ok());
    }
    [[nodiscard]] QByteArray fileBytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The log's lines without their time stamps: "INFO título informado".
    [[nodiscard]] QStringList lines() const
    {
        const EngineLog reader(paths.logs(), 1'000'000, clock, nullptr);
        QStringList out;
        for (const QString &line : reader.lastLines(10'000))
            out << line.section(QLatin1Char(' '), 1);
        return out;
    }

    [[nodiscard]] Recording current(const QUuid &id) const
    {
        const auto r = engine->recording(id);
        // As in `open()`, there is no recording to return, so failing the test is followed by an
        // abort.
        if (!r) {
            QTest::qFail("no such recording", __FILE__, __LINE__);
            std::abort();
        }
        return *r;
    }

    [[nodiscard]] QStringList temporaryFiles() const
    {
        // Hidden entries are included, so leftover dot files in the temporary folder count too.
        return QDir(paths.temporary()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// A recording dated today by the rig's clock, with its own file name.
inline Recording recordingToday(const EngineRig &rig, TitleState title, TranscriptionState transcription,
                                SubmissionState submission, const QString &fileName = {})
{
    Recording r = recording(std::move(title), std::move(transcription), std::move(submission), rig.today());
    // Detected ten minutes before the rig's now and recorded an hour before it.
    r.detectedAt = rig.clock->now().addSecs(-600);
    r.recordedAt = rig.clock->now().addSecs(-3600);
    // With no name given, the file URL is the one the fixture set.
    if (!fileName.isEmpty())
        r.fileURL = QUrl::fromLocalFile(QStringLiteral("/srv/gravacoes/") + fileName);
    return r;
}

inline QString describe(const TranscriptionState &state)
{
    if (state.is<TranscriptionState::Queued>())
        return QStringLiteral("queued");
    if (state.is<TranscriptionState::Extracting>())
        return QStringLiteral("extracting");
    if (const auto *t = state.as<TranscriptionState::Transcribing>())
        return QStringLiteral("transcribing(%1)").arg(t->progress);
    if (state.is<TranscriptionState::Done>())
        return QStringLiteral("done");
    // Any state not matched above is taken to be `Failed`.
    return QStringLiteral("failed(%1)").arg(rawValue(state.as<TranscriptionState::Failed>()->failure));
}

inline QString describe(const SubmissionState &state)
{
    if (state.is<SubmissionState::Waiting>())
        return QStringLiteral("waiting");
    if (state.is<SubmissionState::Sending>())
        return QStringLiteral("sending");
    if (const auto *sent = state.as<SubmissionState::Sent>())
        return QStringLiteral("sent(%1)").arg(rawValue(sent->result));
    if (const auto *retrying = state.as<SubmissionState::Retrying>())
        return QStringLiteral("retrying(%1, %2)")
            .arg(rawValue(retrying->reason), retrying->nextAttempt.toString(Qt::ISODateWithMs));
    // Any state not matched above is taken to be `NeedsAttention`.
    return QStringLiteral("needsAttention");
}

} // namespace tavrine::test

namespace tavrine {

// QTest finds `toString` in the value's own namespace, so a failing QCOMPARE on these states
// prints their descriptions.
inline char *toString(const TranscriptionState &state)
{
    return QTest::toString(test::describe(state));
}

inline char *toString(const SubmissionState &state)
{
    return QTest::toString(test::describe(state));
}

} // namespace tavrine

#include "Media/AudioExtractor.h"
#include "Media/WhisperTranscriber.h"
#include "Store/RecordingStore.h"
#include "support/EngineBuilder.h"
#include "support/FakeModel.h"
#include "support/FakeTranscriber.h"
#include "support/Gate.h"
#include "support/LocalServer.h"
#include "support/MediaFixtures.h"
#include "support/RecorderWriting.h"
#include "support/RecordingLookup.h"
#include "support/StateDescriptions.h"
#include "support/TestCertificate.h"
#include "support/TinyModelWriter.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <cstdio>

using namespace tavrine;
using namespace tavrine::test;
using namespace Qt::StringLiterals;
using Reply = LocalServer::Reply;

// A recording's whole road with the real watcher (inotify and the open-file check), the real
// extraction with ffmpeg, the real record store and the real HTTPS client against a local
// server: detected once while it is being written, titled, transcribed, interrupted by the end
// of the engine (stopped, or its process killed), picked up by the next engine on the same
// folders, refused once by the server and delivered when the network returns.
class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void storyWithAControlledTranscriber();
    void storyWithTheSpeechLibrary();
    void storyWithAKilledProcess();
    // The engine of the killed process; runs only when storyWithAKilledProcess starts it.
    void killedProcess();

private:
    QString m_video;
    QString m_model;
};

namespace {

constexpr auto childRootVariable = "TAVRINE_ENGINE_STORY_ROOT";
constexpr auto childServerVariable = "TAVRINE_ENGINE_STORY_SERVER";
// The parent's clock reading, in seconds since the epoch: both engines of the story live at one
// moment, so a story that starts just before midnight does not see the child's "today" as
// tomorrow.
constexpr auto childNowVariable = "TAVRINE_ENGINE_STORY_NOW";

// Passes every call to a real transcriber, but holds the recognition at its first progress
// report until `gate` opens, or the caller's token is stopped: an engine can be stopped in the
// middle of a real recognition.
class HeldTranscriber final : public SpeechTranscriber {
public:
    HeldTranscriber(std::shared_ptr<SpeechTranscriber> inner, std::shared_ptr<Gate> gate)
        : m_inner(std::move(inner)), m_gate(std::move(gate))
    {
    }

    [[nodiscard]] Result<QString, TranscriberError> transcribe(const QString &wavPath, const Progress &progress,
                                                               const CancelToken &cancel) override
    {
        auto held = std::make_shared<std::atomic<bool>>(false);
        return m_inner->transcribe(
            wavPath,
            [this, held, progress, cancel](double fraction) {
                if (!held->exchange(true))
                    (void)m_gate->pass(cancel);
                progress(fraction);
            },
            cancel);
    }

private:
    std::shared_ptr<SpeechTranscriber> m_inner;
    std::shared_ptr<Gate> m_gate;
};

// The folders and every facility of one story; engines come and go over it. With `base`
// given, the story lives there (the killed process and its parent share one).
struct Story : EngineBuilder {
    explicit Story(const QString &base = {}) : EngineBuilder(base), watched(folder + u"/Vídeos"_s)
    {
        QDir().mkpath(watched);
    }

    QString watched;
    std::shared_ptr<FakeModel> model = std::make_shared<FakeModel>();
    std::shared_ptr<AudioExtractor> extractor = std::make_shared<AudioExtractor>(QStringLiteral(TAVRINE_FFMPEG),
                                                                                 QStringLiteral(TAVRINE_FFPROBE), 60.0);
    std::shared_ptr<SpeechTranscriber> transcriber;
    std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<LiveEngine> engine;

    // Null when another engine holds the folders.
    LiveEngine *open()
    {
        const EngineParts parts{httpsTransports(manager.get()), model, extractor, transcriberIn(transcriber)};
        return openInto(engine, parts) ? engine.get() : nullptr;
    }

    [[nodiscard]] std::optional<Recording> recordingOf(const QString &fileName) const
    {
        return recordingNamed(engine.get(), fileName);
    }

    [[nodiscard]] std::optional<Recording> storedRecordingOf(const QString &fileName) const
    {
        for (const Recording &r : RecordingStore(paths).loadRecordings()) {
            if (r.fileName() == fileName)
                return r;
        }
        return std::nullopt;
    }
};

// A recorder's pace in these stories: smaller pieces, further apart, than the default.
constexpr RecorderPace storyPace{128 * 1024, std::chrono::milliseconds(20)};

const QString title = u"Vaidade das vaidades"_s;

// The first engine of a story: set to the watched folder and the server, started, and given
// a recording written while held open, which it must report once the file is closed; the
// recording is titled at once and its transcription begins. Returns its id.
QUuid startAndDetect(Story &story, LiveEngine &engine, const QUrl &server, const QString &video)
{
    engine.updateSettings([&](EngineSettings &s) {
        s.recordingsFolder = QUrl::fromLocalFile(story.watched);
        s.serverURL = server;
        s.launchAtLogin = false;
    });
    engine.start();

    [&] {
        QVERIFY(writeLikeARecorder(video, story.watched + u"/culto.mp4"_s, std::chrono::milliseconds(1500), storyPace));
        // Unchanged over many passes, but still open: not reported.
        QCOMPARE(engine.recordings().size(), 0);
    }();
    if (QTest::currentTestFailed())
        return {};
    QUuid id;
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(story.recordingOf(u"culto.mp4"_s).has_value(), 20000);
        id = story.recordingOf(u"culto.mp4"_s)->id;
        QVERIFY(engine.submitTitle(title, engine.today(), id).ok());
    }();
    return id;
}

} // namespace

void TestEndToEnd::initTestCase()
{
    m_video = MediaFixtures::video61sWithAudio();
    QVERIFY(!m_video.isEmpty());
    m_model = TinyModelWriter::pathInBuildTree(u"engine-story-tiny.bin"_s);
    QString error;
    QVERIFY2(TinyModelWriter::write(m_model, ModelShape::tiny(), ModelDamage::None, 1, &error), qPrintable(error));
}

void TestEndToEnd::storyWithAControlledTranscriber()
{
    ScopedTrust trust;
    LocalServer server(LocalServer::Transport::Tls);
    QVERIFY2(server.isListening(), qPrintable(server.errorString()));
    Story story;

    // The first engine: detects, titles, and is stopped and destroyed in the middle of the
    // transcription.
    auto held = std::make_shared<FakeTranscriber>();
    held->gate.close();
    story.transcriber = held;
    LiveEngine *first = story.open();
    QVERIFY(first);
    const QUuid id = startAndDetect(story, *first, server.url(u"/webhook/tavrine-lo-app"_s), m_video);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(first->recording(id)->transcription.is<TranscriptionState::Transcribing>(), 30000);
    QTRY_COMPARE(held->gate.waiting(), 1);
    const double seconds = first->recording(id)->audioSeconds.value_or(0);
    QVERIFY2(seconds > 60.5 && seconds < 61.5, qPrintable(QString::number(seconds)));
    QCOMPARE(story.temporaryFiles().size(), 1);
    first->stop();
    story.engine.reset();
    QCOMPARE(story.storedRecordingOf(u"culto.mp4"_s)->transcription, TranscriptionState(TranscriptionState::Queued{}));

    // While no engine runs, a second recording arrives (and something is left in the
    // temporary folder).
    QVERIFY(writeLikeARecorder(m_video, story.watched + u"/culto-2.mp4"_s, std::chrono::milliseconds(0), storyPace));
    {
        QFile stray(story.paths.temporary() + u"sobra.wav"_s);
        QVERIFY(stray.open(QIODevice::WriteOnly));
    }
    server.enqueueReply(Reply::json(503, R"({"error":"busy"})"));
    server.setReply(Reply::json(200, R"({"result":"new"})"));

    // The second engine on the same folders.
    auto open = std::make_shared<FakeTranscriber>();
    story.transcriber = open;
    LiveEngine *second = story.open();
    QVERIFY(second);
    QCOMPARE(story.temporaryFiles(), QStringList());
    second->start();
    QTRY_VERIFY_WITH_TIMEOUT(story.recordingOf(u"culto-2.mp4"_s).has_value(), 20000);

    // The first recording is finished, refused once by a busy server, and delivered as soon
    // as the network comes back, without waiting out its back-off.
    QTRY_VERIFY_WITH_TIMEOUT(second->recording(id)->submission.is<SubmissionState::Retrying>(), 60000);
    QCOMPARE(server.requestCount(), 1);
    story.network->report(false);
    story.network->report(true);
    QTRY_COMPARE_WITH_TIMEOUT(second->recording(id)->submission,
                              SubmissionState(SubmissionState::Sent{SubmissionResult::new_}), 20000);

    const QList<LocalServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].raw, requests[0].raw);
    QVERIFY(requests[0].body.contains(
        "\"submission_id\":\"" + second->recording(id)->submissionID.toString(QUuid::WithoutBraces).toLower().toUtf8() +
        '"'));
    QVERIFY(requests[0].body.contains("\"title\":\"VAIDADE DAS VAIDADES\""));

    // The second recording is transcribed too (it waits for its title); every WAV is gone.
    const QUuid secondId = story.recordingOf(u"culto-2.mp4"_s)->id;
    QTRY_COMPARE_WITH_TIMEOUT(second->recording(secondId)->transcription,
                              TranscriptionState(TranscriptionState::Done{}), 60000);
    QTRY_COMPARE(story.temporaryFiles(), QStringList());
    QCOMPARE(second->recordings().size(), 2);
    const QStringList lines = story.lines();
    QCOMPARE(lines.count(u"INFO gravação detectada: culto.mp4"_s), 1);
    QCOMPARE(lines.count(u"INFO gravação detectada: culto-2.mp4"_s), 1);
    QCOMPARE(lines.count(u"INFO rede voltou"_s), 1);
    QCOMPARE(lines.count(u"INFO enviado: new"_s), 1);
    second->stop();
}

void TestEndToEnd::storyWithTheSpeechLibrary()
{
    ScopedTrust trust;
    LocalServer server(LocalServer::Transport::Tls);
    QVERIFY2(server.isListening(), qPrintable(server.errorString()));
    server.setReply(Reply::json(200, R"({"result":"new"})"));
    Story story;
    const auto whisper = std::make_shared<WhisperTranscriber>(m_model, 2, false, DecodingOptions::production);

    // The first engine is stopped while the library is in the middle of its recognition.
    auto gate = std::make_shared<Gate>(false);
    story.transcriber = std::make_shared<HeldTranscriber>(whisper, gate);
    LiveEngine *first = story.open();
    QVERIFY(first);
    const QUuid id = startAndDetect(story, *first, server.url(u"/webhook/tavrine-lo-app"_s), m_video);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(gate->waiting(), 1, 60000);
    first->stop();
    story.engine.reset();
    QCOMPARE(gate->left(), 1);
    QCOMPARE(story.storedRecordingOf(u"culto.mp4"_s)->transcription, TranscriptionState(TranscriptionState::Queued{}));
    QVERIFY(!RecordingStore(story.paths).readTranscript(id).value().has_value());

    // The second engine runs the library to the end and stores its transcript.
    story.transcriber = whisper;
    LiveEngine *second = story.open();
    QVERIFY(second);
    second->start();
    // The recognition is pure computing: under sanitizers and copies of this test on every core
    // it takes well over a minute, so the wait only guards against a hang.
    QTRY_COMPARE_WITH_TIMEOUT(second->recording(id)->transcription, TranscriptionState(TranscriptionState::Done{}),
                              400000);
    const auto transcript = RecordingStore(story.paths).readTranscript(id);
    QVERIFY(transcript.ok() && transcript.value().has_value());
    QVERIFY(QFileInfo::exists(story.paths.transcripts() + id.toString(QUuid::WithoutBraces).toLower() + u".txt"_s));
    QVERIFY(story.lines().contains(
        u"INFO transcrição pronta (%1 caracteres, 61 s)"_s.arg(transcript.value()->toUcs4().size())));
    QTRY_COMPARE(story.temporaryFiles(), QStringList());
    QCOMPARE(story.lines().count(u"INFO gravação detectada: culto.mp4"_s), 1);
    second->stop();
}

void TestEndToEnd::storyWithAKilledProcess()
{
    ScopedTrust trust;
    LocalServer server(LocalServer::Transport::Tls);
    QVERIFY2(server.isListening(), qPrintable(server.errorString()));
    server.setReply(Reply::json(200, R"({"result":"new"})"));
    Story story;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childRootVariable), story.folder);
    environment.insert(QString::fromLatin1(childServerVariable), server.url(u"/webhook/tavrine-lo-app"_s).toString());
    environment.insert(QString::fromLatin1(childNowVariable), QString::number(story.clock->now().toSecsSinceEpoch()));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"killedProcess"_s});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    const auto said = [&](const QByteArray &word) {
        output += child.readAllStandardOutput();
        return output.contains(word);
    };
    QTRY_VERIFY_WITH_TIMEOUT(said("STARTED\n"), 20000);

    // One engine per data folder, also across processes.
    QVERIFY(!story.open());

    QVERIFY(writeLikeARecorder(m_video, story.watched + u"/culto.mp4"_s, std::chrono::milliseconds(1000), storyPace));
    QTRY_VERIFY_WITH_TIMEOUT(said("TRANSCRIBING\n"), 60000);
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // What the killed process left: the recording with its title, and its WAV file.
    const std::optional<Recording> left = story.storedRecordingOf(u"culto.mp4"_s);
    QVERIFY(left);
    QCOMPARE(left->title, TitleState(TitleState::Provided{u"VAIDADE DAS VAIDADES"_s}));
    QVERIFY(!left->transcription.is<TranscriptionState::Done>());
    QCOMPARE(story.temporaryFiles().size(), 1);

    // The kernel released the lock with the process: a new engine takes over and delivers.
    story.transcriber = std::make_shared<FakeTranscriber>();
    LiveEngine *engine = story.open();
    QVERIFY(engine);
    QCOMPARE(story.temporaryFiles(), QStringList());
    QCOMPARE(engine->recording(left->id)->transcription, TranscriptionState(TranscriptionState::Queued{}));
    engine->start();
    QTRY_COMPARE_WITH_TIMEOUT(engine->recording(left->id)->submission,
                              SubmissionState(SubmissionState::Sent{SubmissionResult::new_}), 60000);
    const QList<LocalServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 1);
    QVERIFY(requests[0].body.contains("\"submission_id\":\"" +
                                      left->submissionID.toString(QUuid::WithoutBraces).toLower().toUtf8() + '"'));
    QCOMPARE(engine->recordings().size(), 1);
    QCOMPARE(story.lines().count(u"INFO gravação detectada: culto.mp4"_s), 1);
    QTRY_COMPARE(story.temporaryFiles(), QStringList());
    engine->stop();
}

void TestEndToEnd::killedProcess()
{
    if (!qEnvironmentVariableIsSet(childRootVariable))
        QSKIP("runs only in the process that storyWithAKilledProcess starts and kills");

    Story story(qEnvironmentVariable(childRootVariable));
    bool nowGiven = false;
    const qint64 now = qEnvironmentVariable(childNowVariable).toLongLong(&nowGiven);
    QVERIFY(nowGiven);
    story.clock = std::make_shared<ManualClock>(QDateTime::fromSecsSinceEpoch(now, Qt::UTC));
    auto held = std::make_shared<FakeTranscriber>();
    held->gate.close();
    story.transcriber = held;
    LiveEngine *engine = story.open();
    QVERIFY(engine);
    engine->updateSettings([&](EngineSettings &s) {
        s.recordingsFolder = QUrl::fromLocalFile(story.watched);
        s.serverURL = QUrl(qEnvironmentVariable(childServerVariable));
        s.launchAtLogin = false;
    });
    engine->start();
    std::fputs("STARTED\n", stdout);
    std::fflush(stdout);

    QTRY_VERIFY_WITH_TIMEOUT(story.recordingOf(u"culto.mp4"_s).has_value(), 30000);
    const QUuid id = story.recordingOf(u"culto.mp4"_s)->id;
    QVERIFY(engine->submitTitle(title, engine->today(), id).ok());
    QTRY_VERIFY_WITH_TIMEOUT(engine->recording(id)->transcription.is<TranscriptionState::Transcribing>(), 30000);
    QTRY_COMPARE(held->gate.waiting(), 1);
    std::fputs("TRANSCRIBING\n", stdout);
    std::fflush(stdout);
    QTest::qWait(60000); // until the parent kills this process
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

#include "Engine/FolderWatcher.h"
#include "Media/AudioExtractor.h"
#include "Model/StoredJson.h"
#include "Support/NativeName.h"
#include "support/MediaFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <condition_variable>
#include <mutex>

using namespace tavrine;
using namespace tavrine::test;
using namespace std::chrono_literals;

namespace {

using Candidate = FolderWatcher::Candidate;

// Collects what a watcher hands over, from the watcher's thread.
class Reports {
public:
    FolderWatcher::Handover handover()
    {
        return [this](const Candidate &candidate) {
            const std::lock_guard lock(m_mutex);
            m_candidates.append(candidate);
        };
    }
    [[nodiscard]] QList<Candidate> all() const
    {
        const std::lock_guard lock(m_mutex);
        return m_candidates;
    }
    [[nodiscard]] qsizetype count() const { return all().size(); }
    [[nodiscard]] qsizetype countOf(const QString &path) const
    {
        const QList<Candidate> candidates = all();
        return std::count_if(candidates.cbegin(), candidates.cend(),
                             [&](const Candidate &c) { return c.url.toLocalFile() == path; });
    }
    [[nodiscard]] bool contains(const QString &path) const { return countOf(path) > 0; }
    // The first candidate handed over for the file; the test checks contains() first.
    [[nodiscard]] Candidate of(const QString &path) const
    {
        const QList<Candidate> candidates = all();
        return *std::find_if(candidates.cbegin(), candidates.cend(),
                             [&](const Candidate &c) { return c.url.toLocalFile() == path; });
    }

private:
    mutable std::mutex m_mutex;
    QList<Candidate> m_candidates;
};

// A probe that answers from a table and counts its calls per file.
class CountingProbe {
public:
    explicit CountingProbe(std::function<std::optional<double>(const QString &)> answer) : m_answer(std::move(answer))
    {
    }
    FolderWatcher::Probe probe()
    {
        return [this](const QString &path, const CancelToken &) {
            {
                const std::lock_guard lock(m_mutex);
                ++m_calls[path];
            }
            return m_answer(path);
        };
    }
    [[nodiscard]] int calls(const QString &path) const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls.value(path);
    }

private:
    std::function<std::optional<double>(const QString &)> m_answer;
    mutable std::mutex m_mutex;
    QHash<QString, int> m_calls;
};

FolderWatcher::Probe realProbe()
{
    auto extractor = std::make_shared<AudioExtractor>(QStringLiteral(TAVRINE_FFMPEG), QStringLiteral(TAVRINE_FFPROBE));
    return [extractor](const QString &path, const CancelToken &cancel) { return extractor->probeDuration(path, cancel); };
}

const FolderWatcher::OpenTest kNeverOpen = [](const QString &) { return std::optional<bool>(false); };

bool writeFile(const QString &path, const QByteArray &bytes = QByteArray(4096, 'x'))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool appendTo(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

// Makes a new file in `folder` and waits until the watcher hands it over: by then the pass
// that was running has ended and later ones have looked at the folder again, so whatever they
// would have handed over (a second time, or against the rules), they have. The copy of a real
// recording passes a real probe. False when the file is not handed over in time.
[[nodiscard]] bool laterPassesRan(const QString &folder, const Reports &reports, bool realRecording = false)
{
    static int made = 0;
    const QString later = QDir(folder).filePath(QStringLiteral("later-%1.mp4").arg(++made));
    const bool written = realRecording ? QFile::copy(MediaFixtures::video61sWithAudio(), later) : writeFile(later);
    return written && QTest::qWaitFor([&] { return reports.contains(later); }, 10000);
}

// Everything born from now on counts. The kernel stamps files from a clock that may lag the
// wall clock by a tick, so the start is put a little earlier.
QDateTime sinceNow()
{
    return QDateTime::currentDateTimeUtc().addMSecs(-50);
}

} // namespace

class WatcherTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!MediaFixtures::video61sWithAudio().isEmpty());
        QVERIFY(!MediaFixtures::video30s().isEmpty());
        QVERIFY(!MediaFixtures::randomBytesVideo().isEmpty());
    }

    // Which entries of the folder are looked at. A control file made at the same time is handed
    // over in the same pass as a wrongly kept entry would be, so once later passes have run the
    // answer is final.
    void candidates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reported");
        QTest::newRow("lower-case extension") << "file"
                                              << "talk.mp4" << true;
        QTest::newRow("upper-case extension") << "file"
                                              << "TALK.MOV" << true;
        QTest::newRow("every supported extension") << "file"
                                                   << "a.m4v" << true;
        QTest::newRow("blanks and accents") << "file"
                                            << "Culto de domingo — manhã.mkv" << true;
        QTest::newRow("unsupported extension") << "file"
                                               << "talk.webm" << false;
        QTest::newRow("no extension") << "file"
                                      << "mp4" << false;
        QTest::newRow("hidden file") << "file"
                                     << ".talk.mp4" << false;
        QTest::newRow("file in a subfolder") << "subfolder"
                                             << "talk.mp4" << false;
        QTest::newRow("folder named like a video") << "folder"
                                                   << "x.mp4" << false;
        QTest::newRow("symlink to a video") << "symlink"
                                            << "link.mp4" << false;
        QTest::newRow("born before watching began") << "before"
                                                    << "old.mp4" << false;
        QTest::newRow("known by a path with dot segments") << "known"
                                                           << "talk.mp4" << false;
    }

    void candidates()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(bool, reported);
        QTemporaryDir outside;
        QTemporaryDir dir;
        const QDir folder(dir.path());
        QString path = folder.filePath(name);
        QList<QUrl> known;
        QDateTime since = sinceNow();

        if (kind == u"file" || kind == u"known") {
            QVERIFY(writeFile(path));
        } else if (kind == u"subfolder") {
            QVERIFY(folder.mkdir(QStringLiteral("sub")));
            path = folder.filePath(QStringLiteral("sub/") + name);
            QVERIFY(writeFile(path));
        } else if (kind == u"folder") {
            QVERIFY(folder.mkdir(name));
        } else if (kind == u"symlink") {
            const QString target = QDir(outside.path()).filePath(QStringLiteral("real.mp4"));
            QVERIFY(writeFile(target));
            QVERIFY(QFile::link(target, path));
        } else if (kind == u"before") {
            QVERIFY(writeFile(path));
            QTest::qWait(200);
            since = sinceNow();
        }
        if (kind == u"known") {
            known.append(QUrl::fromLocalFile(folder.path() + QStringLiteral("/./sub/../") + name));
            QVERIFY(folder.mkdir(QStringLiteral("sub")));
        }
        const QString control = folder.filePath(QStringLiteral("control.mp4"));
        QVERIFY(writeFile(control));

        Reports reports;
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(folder.path()),
                               .since = since,
                               .known = known,
                               .interval = 20ms,
                               .idleInterval = 20ms,
                               .isOpen = kNeverOpen,
                               .probe = [](const QString &, const CancelToken &) { return std::optional(61.0); },
                               .onStable = reports.handover()});
        watcher.start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.contains(control), 10000);
        QVERIFY(laterPassesRan(folder.path(), reports));
        QCOMPARE(reports.contains(path), reported);
        QCOMPARE(reports.count(), reported ? 3 : 2);
    }

    // A recording is handed over once, when the recorder has closed it, with what the real
    // probe measures; while a process holds it open it is never handed over, however long it
    // stays unchanged.
    void heldOpenFileWaitsForItsClose()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Gravação 1.mp4"));
        // Writes the recording in four chunks, keeps it open until told, then closes it.
        QProcess recorder;
        recorder.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("src=$1; exec 3>\"$2\"; size=$(stat -c %s \"$src\"); chunk=$((size / 4 + 1));"
                                       " for i in 0 1 2 3; do dd if=\"$src\" bs=$chunk skip=$i count=1 status=none >&3;"
                                       " sleep 0.2; done; echo written; read line; exec 3>&-; echo closed; read line"),
                        QStringLiteral("sh"), MediaFixtures::video61sWithAudio(), path});
        QVERIFY(recorder.waitForStarted());

        Reports reports;
        const QDateTime since = sinceNow().addSecs(-1);
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                               .since = since,
                               .interval = 50ms,
                               .idleInterval = 60s,
                               .probe = realProbe(),
                               .onStable = reports.handover()});
        watcher.start();
        QByteArray said;
        const auto hasSaid = [&](const char *word) {
            said += recorder.readAllStandardOutput();
            return said.contains(word);
        };
        QTRY_VERIFY_WITH_TIMEOUT(hasSaid("written"), 10000);
        // Passes over a file that no longer changes, enough to hand over another one.
        QVERIFY(laterPassesRan(dir.path(), reports, true));
        QVERIFY(!reports.contains(path));

        recorder.write("close\n");
        QTRY_VERIFY_WITH_TIMEOUT(hasSaid("closed"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(reports.contains(path), 10000);
        const Candidate candidate = reports.of(path);
        QCOMPARE(candidate.url, QUrl::fromLocalFile(path));
        QVERIFY(candidate.duration);
        QVERIFY2(qAbs(*candidate.duration - 61.0) < 0.5, qPrintable(QString::number(*candidate.duration)));
        QCOMPARE(candidate.modified, QFileInfo(path).lastModified().toUTC());

        QVERIFY(laterPassesRan(dir.path(), reports, true));
        QCOMPARE(reports.countOf(path), 1); // never twice
        recorder.write("exit\n");
        QVERIFY(recorder.waitForFinished(5000));
    }

    // When nobody can tell whether the file is open, three agreeing passes are not enough: its
    // snapshot must also have stayed unchanged for the fall-back time, counted from its last
    // change as the watcher saw it.
    void undecidedOpenTestWaitsForTheUnchangedTime()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("talk.mp4"));
        QVERIFY(writeFile(path));

        std::mutex mutex;
        QList<qint64> openTests;
        QList<qint64> probes;
        QElapsedTimer clock;
        Reports reports;
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                               .since = sinceNow().addSecs(-5),
                               .interval = 50ms,
                               .idleInterval = 60s,
                               .fallbackStableTime = 800ms,
                               .isOpen =
                                   [&](const QString &) {
                                       const std::lock_guard lock(mutex);
                                       openTests.append(clock.elapsed());
                                       return std::optional<bool>();
                                   },
                               .probe =
                                   [&](const QString &, const CancelToken &) {
                                       const std::lock_guard lock(mutex);
                                       probes.append(clock.elapsed());
                                       return std::optional(120.0);
                                   },
                               .onStable = reports.handover()});
        clock.start();
        watcher.start();
        QTest::qWait(400);
        QVERIFY(appendTo(path, "more")); // a change: the unchanged time starts again
        const qint64 changedAt = clock.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(), 1, 10000);

        const std::lock_guard lock(mutex);
        QVERIFY(!openTests.isEmpty());
        QVERIFY2(openTests.first() >= 2 * 50 - 5, "the open test is asked only from the third agreeing pass on");
        QCOMPARE(probes.size(), 1);
        QVERIFY2(probes.first() >= changedAt + 800, qPrintable(QString::number(probes.first() - changedAt)));
        QCOMPARE(reports.all().constFirst().duration, std::optional(120.0));
    }

    // What one probe's answer does: too short is dropped for good, the minimum itself passes,
    // and a file nobody can read is handed over without duration at the twelfth failed probe
    // (counting on through changes of the file), all with the real ffprobe.
    void probeOutcomes()
    {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        const QString shortVideo = folder.filePath(QStringLiteral("short.mp4"));
        const QString noise = folder.filePath(QStringLiteral("noise.mp4"));
        QVERIFY(QFile::copy(MediaFixtures::video30s(), shortVideo));
        QVERIFY(QFile::copy(MediaFixtures::randomBytesVideo(), noise));

        const FolderWatcher::Probe real = realProbe();
        std::mutex mutex;
        QHash<QString, int> probes;
        Reports reports;
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(folder.path()),
                               .since = sinceNow().addSecs(-5),
                               .interval = 20ms,
                               .idleInterval = 20ms,
                               .isOpen = kNeverOpen,
                               .probe =
                                   [&](const QString &path, const CancelToken &cancel) {
                                       int calls;
                                       {
                                           const std::lock_guard lock(mutex);
                                           calls = ++probes[path];
                                       }
                                       if (path == noise && calls == 5)
                                           appendTo(noise, QByteArray(100, '\x7f')); // changes it
                                       return real(path, cancel);
                                   },
                               .onStable = reports.handover()});
        watcher.start();
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(), 1, 30000);
        QVERIFY(laterPassesRan(folder.path(), reports, true));

        const std::lock_guard lock(mutex);
        QCOMPARE(reports.count(), 2);
        QVERIFY(reports.contains(noise));
        const Candidate candidate = reports.of(noise);
        QCOMPARE(candidate.duration, std::nullopt);
        QCOMPARE(probes.value(noise), 12);
        QCOMPARE(probes.value(shortVideo), 1); // dropped, and never probed again
    }

    void minimumDuration_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<bool>("reported");
        QTest::newRow("exactly the minimum") << 60.0 << true;
        QTest::newRow("just below") << 59.9 << false;
    }

    void minimumDuration()
    {
        QFETCH(double, duration);
        QFETCH(bool, reported);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("talk.mp4"));
        const QString control = QDir(dir.path()).filePath(QStringLiteral("control.mp4"));
        QVERIFY(writeFile(path));
        QVERIFY(writeFile(control));
        CountingProbe probe([&](const QString &file) { return file == path ? duration : 61.0; });
        Reports reports;
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                               .since = sinceNow().addSecs(-5),
                               .interval = 20ms,
                               .idleInterval = 20ms,
                               .isOpen = kNeverOpen,
                               .probe = probe.probe(),
                               .onStable = reports.handover()});
        watcher.start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.contains(control), 10000);
        QVERIFY(laterPassesRan(dir.path(), reports));
        QCOMPARE(reports.contains(path), reported);
        QCOMPARE(probe.calls(path), 1);
        if (reported)
            QCOMPARE(reports.of(path).duration, std::optional(duration));
    }

    // inotify ends the long idle wait: a file that appears is handed over well before it.
    void fileCreatedWhileIdleIsSeenSoon()
    {
        QTemporaryDir dir;
        Reports reports;
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                               .since = sinceNow(),
                               .interval = 100ms,
                               .idleInterval = 60s,
                               .isOpen = kNeverOpen,
                               .probe = [](const QString &, const CancelToken &) { return std::optional(61.0); },
                               .onStable = reports.handover()});
        const QString control = QDir(dir.path()).filePath(QStringLiteral("control.mp4"));
        QVERIFY(writeFile(control));
        watcher.start();
        // Handed over after passes that agreed; with nothing left to watch, the loop is in its
        // idle wait (or about to enter it) when the next file appears.
        QTRY_VERIFY_WITH_TIMEOUT(reports.contains(control), 10000);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(writeFile(QDir(dir.path()).filePath(QStringLiteral("talk.mp4"))));
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(), 2, 5000);
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed()))); // the idle wait is 60 s
    }

    // Times past 2262 do not fit 64 bits of nanoseconds; they must not wrap round. A file
    // modified in the far future (a tmpfs keeps such a time) is still handed over.
    void farFutureTimesDoNotWrap()
    {
        QTemporaryDir dir(QStringLiteral("/dev/shm/tavrine-watcher-XXXXXX"));
        if (!dir.isValid())
            QSKIP("no tmpfs at /dev/shm");
        const QString far = QDir(dir.path()).filePath(QStringLiteral("far.mp4"));
        QVERIFY(writeFile(far));
        const struct timespec times[2] = {{qint64(1) << 62, 0}, {qint64(1) << 62, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(far).constData(), times, 0) == 0);

        Reports reports;
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                               .since = sinceNow().addSecs(-5),
                               .interval = 20ms,
                               .idleInterval = 20ms,
                               .isOpen = kNeverOpen,
                               .probe = [](const QString &, const CancelToken &) { return std::optional(61.0); },
                               .onStable = reports.handover()});
        watcher.start();
        QTRY_VERIFY_WITH_TIMEOUT(reports.contains(far), 10000);
    }

    void futureSinceIsBroughtBack_data()
    {
        QTest::addColumn<QDateTime>("since");
        QTest::addColumn<QList<int>>("detectedSecondsAgo"); // negative: stamped while the clock was ahead
        QTest::addColumn<int>("backSecondsAgo");
        QTest::newRow("a day ahead, a recording detected just now")
            << QDateTime::currentDateTimeUtc().addDays(1) << QList<int>{0} << 0;
        QTest::newRow("past 64-bit nanoseconds, detections ahead skipped")
            << QDateTime(QDate(2300, 1, 1), QTime(0, 0), Qt::UTC) << QList<int>{3600, 600, -3600} << 600;
    }

    // A watch start in the future (chosen while the clock was ahead, the clock since put
    // right) would hide every recording born until then. The first pass brings it back to the
    // newest detection time that is not in the future, less the margin for the kernel's file
    // times, and says so once; a recording made as soon as start() returns, possibly within
    // milliseconds of that detection, is handed over.
    void futureSinceIsBroughtBack()
    {
        QFETCH(QDateTime, since);
        QFETCH(QList<int>, detectedSecondsAgo);
        QFETCH(int, backSecondsAgo);
        QTemporaryDir dir;
        std::mutex mutex;
        QList<std::pair<QDateTime, QDateTime>> moves;
        Reports reports;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QList<QDateTime> detectedAt;
        for (int seconds : std::as_const(detectedSecondsAgo))
            detectedAt << now.addSecs(-seconds);
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                               .since = since,
                               .interval = 20ms,
                               .idleInterval = 20ms,
                               .isOpen = kNeverOpen,
                               .probe = [](const QString &, const CancelToken &) { return std::optional(61.0); },
                               .onStable = reports.handover(),
                               .onSinceBroughtBack =
                                   [&](const QDateTime &from, const QDateTime &to) {
                                       const std::lock_guard lock(mutex);
                                       moves.append({from, to});
                                   },
                               .detectedAt = detectedAt});
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Gravação 1.mp4"));
        watcher.start();
        QVERIFY(writeFile(path));
        QTRY_VERIFY_WITH_TIMEOUT(reports.contains(path), 10000);
        QVERIFY(laterPassesRan(dir.path(), reports)); // they bring nothing back, hand nothing over again
        QCOMPARE(reports.count(), 2);

        const std::lock_guard lock(mutex);
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves[0].first, since);
        QCOMPARE(moves[0].second, now.addSecs(-backSecondsAgo).addSecs(-2));
    }

    // Without an inotify watch (the folder did not exist yet) the timed passes still find files.
    void pollingAloneStillFindsFiles()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("later"));
        Reports reports;
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(folder),
                               .since = sinceNow(),
                               .interval = 50ms,
                               .idleInterval = 200ms,
                               .isOpen = kNeverOpen,
                               .probe = [](const QString &, const CancelToken &) { return std::optional(61.0); },
                               .onStable = reports.handover()});
        watcher.start();
        QTest::qWait(100);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("talk.mp4"))));
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(), 1, 5000);
    }

    // A file the engine imports by hand while the watcher runs is never handed over.
    void markKnownKeepsAFileOut()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("talk.mp4"));
        const QString control = QDir(dir.path()).filePath(QStringLiteral("control.mp4"));
        Reports reports;
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                               .since = sinceNow(),
                               .interval = 20ms,
                               .idleInterval = 20ms,
                               .isOpen = kNeverOpen,
                               .probe = [](const QString &, const CancelToken &) { return std::optional(61.0); },
                               .onStable = reports.handover()});
        watcher.start();
        watcher.markKnown(QUrl::fromLocalFile(dir.path() + QStringLiteral("//./talk.mp4")));
        QVERIFY(writeFile(path));
        QVERIFY(writeFile(control));
        QTRY_VERIFY_WITH_TIMEOUT(reports.contains(control), 10000);
        QVERIFY(laterPassesRan(dir.path(), reports));
        QVERIFY(!reports.contains(path));
    }

    void stopEndsAWaitingLoopAtOnce()
    {
        QTemporaryDir dir;
        auto watcher = std::make_unique<FolderWatcher>(
            FolderWatcher::Parameters{.folder = QUrl::fromLocalFile(dir.path()),
                                      .since = sinceNow(),
                                      .interval = 60s,
                                      .idleInterval = 60s,
                                      .isOpen = kNeverOpen,
                                      .probe = [](const QString &, const CancelToken &) { return std::optional(61.0); },
                                      .onStable = [](const Candidate &) {}});
        watcher->start();
        QTest::qWait(200);
        QElapsedTimer timer;
        timer.start();
        watcher->stop();
        watcher->stop(); // a second stop changes nothing
        watcher.reset();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));

        // Never started: stopping and destroying it is immediate too.
        FolderWatcher idle({.folder = QUrl::fromLocalFile(dir.path()), .since = sinceNow()});
        idle.stop();
    }

    // Destroying the watcher while a probe runs cancels the probe and returns promptly; the
    // probe that was cut short is no failed attempt, so nothing is handed over as unreadable.
    void destructionDuringAProbe()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(QDir(dir.path()).filePath(QStringLiteral("talk.mp4"))));
        std::atomic<bool> probing = false;
        std::atomic<bool> sawCancel = false;
        Reports reports;
        auto watcher = std::make_unique<FolderWatcher>(
            FolderWatcher::Parameters{.folder = QUrl::fromLocalFile(dir.path()),
                                      .since = sinceNow().addSecs(-5),
                                      .interval = 20ms,
                                      .idleInterval = 20ms,
                                      .maxUnreadableChecks = 1,
                                      .isOpen = kNeverOpen,
                                      .probe =
                                          [&](const QString &, const CancelToken &cancel) {
                                              probing = true;
                                              std::mutex mutex;
                                              std::condition_variable_any woken;
                                              std::unique_lock lock(mutex);
                                              woken.wait_for(lock, cancel, 30s, [] { return false; });
                                              sawCancel = cancel.stop_requested();
                                              return std::optional<double>();
                                          },
                                      .onStable = reports.handover()});
        watcher->start();
        QTRY_VERIFY_WITH_TIMEOUT(probing.load(), 10000);
        QElapsedTimer timer;
        timer.start();
        watcher.reset();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(sawCancel.load());
        QCOMPARE(reports.count(), 0);
    }

    // A name that is not UTF-8 (bytes FF FE, as an old tool or another locale writes them) names
    // its file all the way: the watcher follows it, ffprobe and ffmpeg get its exact bytes, and
    // the file URL handed over keeps them through the history's stored form.
    void nameThatIsNotUtf8KeepsItsBytes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray native = folder + QByteArrayLiteral("/\xff\xfe.mp4");
        QFile fixture(MediaFixtures::video61sWithAudio());
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray media = fixture.readAll();
        {
            const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, media.constData(), size_t(media.size())), ssize_t(media.size()));
            ::close(fd);
        }

        Reports reports;
        FolderWatcher watcher({.folder = QUrl::fromLocalFile(dir.path()),
                               .since = sinceNow().addSecs(-5),
                               .interval = 50ms,
                               .idleInterval = 60s,
                               .isOpen = kNeverOpen,
                               .probe = realProbe(),
                               .onStable = reports.handover()});
        watcher.start();
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(), 1, 10000);
        const Candidate candidate = reports.all().constFirst();
        // ffprobe read the file through the path it was given: its duration is the fixture's.
        QVERIFY(candidate.duration);
        QVERIFY2(qAbs(*candidate.duration - 61.0) < 0.5, qPrintable(QString::number(*candidate.duration)));
        QCOMPARE(nativename::encode(nativename::localPath(candidate.url)), native);
        QVERIFY(candidate.url.toEncoded().endsWith("/%FF%FE.mp4"));

        // The history keeps the URL as text and reads the same URL back.
        const QJsonValue stored = storedjson::writeFileUrl(candidate.url);
        QCOMPARE(stored.toString(), QString::fromLatin1(candidate.url.toEncoded()));
        const auto reread = storedjson::readFileUrl(stored, {});
        QVERIFY(reread.ok());
        QCOMPARE(reread.value(), candidate.url);
        QCOMPARE(nativename::encode(FolderWatcher::standardizedPath(reread.value())), native);

        // ffmpeg extracts the audio from the file the stored URL names.
        QTemporaryDir output;
        QVERIFY(output.isValid());
        const AudioExtractor extractor(QStringLiteral(TAVRINE_FFMPEG), QStringLiteral(TAVRINE_FFPROBE));
        const auto extracted = extractor.extract(nativename::localPath(reread.value()), output.path(), CancelToken());
        QVERIFY(extracted.ok());
        QVERIFY2(qAbs(extracted.value().seconds - 61.0) < 0.5, qPrintable(QString::number(extracted.value().seconds)));
    }
};

QTEST_GUILESS_MAIN(WatcherTest)
#include "tst_watcher.moc"

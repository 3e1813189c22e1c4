#pragma once

#include "Media/ModelStore.h"
#include "Support/MainThread.h"

#include "support/LocalServer.h"
#include "support/TestCertificate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace tavrine {

inline QString describe(const ModelState &state)
{
    if (const auto *d = state.as<ModelState::Downloading>())
        return QStringLiteral("downloading(%1, %2/%3)").arg(d->progress).arg(d->receivedBytes).arg(d->totalBytes);
    if (const auto *f = state.as<ModelState::Failed>())
        return QStringLiteral("failed(%1)").arg(rawValue(f->failure));
    return state.kind();
}

// "ok" or the failure's case name.
inline QString describe(const Result<void, ModelFailure> &result)
{
    return result ? QStringLiteral("ok") : rawValue(result.error());
}

} // namespace tavrine

namespace tavrine::test {

using namespace std::chrono_literals;

// The kinds of a report sequence, with each run of `downloading` reports folded into one.
inline QStringList foldedKinds(const QList<ModelState> &reports)
{
    QStringList kinds;
    for (const ModelState &state : reports) {
        const QString kind = state.kind();
        if (kind != QStringLiteral("downloading") || kinds.isEmpty() || kinds.last() != kind)
            kinds.append(kind);
    }
    return kinds;
}

inline QList<ModelState::Downloading> downloadingReports(const QList<ModelState> &reports)
{
    QList<ModelState::Downloading> out;
    for (const ModelState &state : reports) {
        if (const auto *d = state.as<ModelState::Downloading>())
            out.append(*d);
    }
    return out;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A stand-in for the production model: a few megabytes of random bytes, served over HTTPS by a
// local server at /models/<name>, and the WhisperModel that describes them (its size and digest
// are computed here, independently of the store).
class ServedModel {
public:
    explicit ServedModel(qint64 size = 3 * 1024 * 1024 + 777, quint32 seed = 8) : server(LocalServer::Transport::Tls)
    {
        bytes.resize(size);
        QRandomGenerator generator(seed);
        for (qint64 i = 0; i + 4 <= size; i += 4) {
            const quint32 word = generator.generate();
            std::memcpy(bytes.data() + i, &word, 4);
        }
        for (qint64 i = size - size % 4; i < size; ++i)
            bytes[i] = char(generator.generate());
        QDir(dir.path()).mkpath(QStringLiteral("served"));
        served = dir.filePath(QStringLiteral("served/ggml-test.bin"));
        writeFile(served, bytes);
        folder = dir.filePath(QStringLiteral("models/"));
        model = WhisperModel{
            QStringLiteral("ggml-test.bin"),
            server.url(QStringLiteral("/models/ggml-test.bin")),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
            size,
        };
        serveFile();
    }

    [[nodiscard]] bool isValid() const { return dir.isValid() && server.isListening(); }
    [[nodiscard]] QString error() const { return server.errorString(); }

    // The ordinary server: the file, with ranges honoured.
    void serveFile() { server.setReply(QStringLiteral("/models/ggml-test.bin"), LocalServer::Reply::file(served)); }

    // The store under test: trusts the test certificate, free space as given (plenty by
    // default, so no test depends on the machine's disk).
    [[nodiscard]] ModelStore store(std::chrono::milliseconds timeout = 10s,
                                   std::optional<qint64> free = ModelStore::requiredFreeBytes) const
    {
        return storeWith(model, timeout, free);
    }

    [[nodiscard]] ModelStore storeWith(const WhisperModel &described, std::chrono::milliseconds timeout = 10s,
                                       std::optional<qint64> free = ModelStore::requiredFreeBytes) const
    {
        ModelStore::Configuration configuration;
        configuration.tls = TestCertificate::shared().trustingConfiguration();
        configuration.inactivityTimeout = timeout;
        return ModelStore(described, folder, configuration, [free](const QString &) { return free; });
    }

    [[nodiscard]] QString modelFile() const { return folder + model.name; }
    [[nodiscard]] QString partialFile() const { return modelFile() + QStringLiteral(".partial"); }
    [[nodiscard]] QString markerFile() const { return modelFile() + QStringLiteral(".sha256"); }

    bool putPartial(const QByteArray &content) const
    {
        QDir().mkpath(folder);
        return writeFile(partialFile(), content);
    }

    QTemporaryDir dir;
    LocalServer server;
    QByteArray bytes;
    QString served;
    QString folder;
    WhisperModel model;
};

// Runs one download on a thread of its own, as the engine does, and hands every report and the
// result to the main thread with queued calls. `made` is the order in which the store made the
// reports (recorded on the downloading thread), `arrived` the order in which they reached the
// main thread.
class Downloader : public QObject {
public:
    ~Downloader() override
    {
        m_cancel.request_stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    void start(ModelProviding &store)
    {
        QPointer<Downloader> self(this);
        m_thread = std::thread([this, self, &store, token = m_cancel.get_token()] {
            Result<void, ModelFailure> outcome = store.download(
                [this, self](const ModelState &state) {
                    {
                        const std::lock_guard lock(m_mutex);
                        m_made.append(state);
                    }
                    postToMain(self, [state](Downloader &d) { d.arrived.append(state); });
                },
                token);
            postToMain(self, [outcome](Downloader &d) { d.result = outcome; });
        });
    }

    // Waits for the result while the main thread's events run; joins the thread.
    bool wait(std::chrono::milliseconds limit = 60s)
    {
        if (!QTest::qWaitFor([this] { return result.has_value(); }, int(limit.count())))
            return false;
        m_thread.join();
        return true;
    }

    void cancel() { m_cancel.request_stop(); }

    [[nodiscard]] QList<ModelState> made() const
    {
        const std::lock_guard lock(m_mutex);
        return m_made;
    }

    QList<ModelState> arrived;
    std::optional<Result<void, ModelFailure>> result;

private:
    CancelSource m_cancel;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QList<ModelState> m_made;
};

// One whole download; the reports as they arrived on the main thread.
struct Run {
    QString outcome; // "ok" or the failure's case name; "hung" when it never ended
    QList<ModelState> reports;
};

inline Run download(ModelProviding &store)
{
    Downloader downloader;
    downloader.start(store);
    if (!downloader.wait())
        return {QStringLiteral("hung"), downloader.arrived};
    return {describe(*downloader.result), downloader.arrived};
}

} // namespace tavrine::test

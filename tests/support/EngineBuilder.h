#pragma once

#include "Engine/EngineDependencies.h"
#include "Engine/LiveEngine.h"
#include "Store/AppPaths.h"
#include "support/FakeActivity.h"
#include "support/FakeLoginItem.h"
#include "support/FakeNetwork.h"
#include "support/ManualClock.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QNetworkAccessManager;

namespace tavrine::test {

// What one test's engine has of its own: the facilities it runs for real or fakes in its own
// way, and the version it posts.
struct EngineParts {
    EngineDependencies::TransportFactory makeTransport;
    std::shared_ptr<ModelProviding> model;
    std::shared_ptr<AudioExtracting> extractor;
    EngineDependencies::TranscriberFactory makeTranscriber;
    QString appVersion = QStringLiteral("1.0.0");
};

// Wires live engines for a test on one data folder, "data" inside `folder`; engines can be
// opened one after another on it. The clock (at a whole second, as the stored form keeps
// times, so a stored time compares equal), the network monitor, the login item and the
// activity are stand-ins it holds for the test to drive; the rest comes with each opening. The
// folder watcher passes every 100 ms (every second when idle) and the log goes to no system
// log.
//
// The test keeps the engine it opens, and destroys it before whatever it handed the engine by
// reference (a sender, a network access manager).
class EngineBuilder {
public:
    // The data folder inside `folder`; with none given, inside `dir`.
    explicit EngineBuilder(const QString &folder = {});

    // A temporary folder of the builder's own, removed with it.
    QTemporaryDir dir;
    QString folder;
    AppPaths paths;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<FakeLoginItem> loginItem = std::make_shared<FakeLoginItem>();
    std::shared_ptr<FakeActivity> activity = std::make_shared<FakeActivity>();
    // The engine log's size before it starts a new file.
    qint64 logMaxBytes = 1'000'000;

    [[nodiscard]] EngineDependencies dependenciesWith(EngineParts parts) const;
    // Opens an engine with `parts` into `engine`. False, and `engine` unchanged, when another
    // engine, in this process or another, holds the data folder.
    [[nodiscard]] bool openInto(std::unique_ptr<LiveEngine> &engine, EngineParts parts) const;

    // What is on disk: the log's lines without their time stamps ("INFO título informado"),
    // and what is in the engine's temporary folder.
    [[nodiscard]] QStringList lines() const;
    [[nodiscard]] QStringList temporaryFiles() const;

    // Senders of the real HTTPS client over `manager`, with a 60 s time-out, posting version
    // "1.0.0".
    [[nodiscard]] static EngineDependencies::TransportFactory httpsTransports(QNetworkAccessManager *manager);
    // Hands the engine whatever transcriber `held` holds when the engine first asks, so a test
    // can swap it between engines.
    template <typename Transcriber>
    [[nodiscard]] static EngineDependencies::TranscriberFactory transcriberIn(const std::shared_ptr<Transcriber> &held)
    {
        return [&held](const QString &) { return held; };
    }
};

} // namespace tavrine::test

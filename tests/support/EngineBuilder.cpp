#include "support/EngineBuilder.h"

#include "Engine/APIClient.h"
#include "Store/EngineLog.h"

#include <QDir>

namespace tavrine::test {

using namespace std::chrono_literals;

// `folder` is declared before `paths`, so `this->folder` is already set here. The clock starts at
// the current whole second in UTC, with any milliseconds dropped.
EngineBuilder::EngineBuilder(const QString &folder)
    : folder(folder.isEmpty() ? dir.path() : folder), paths(this->folder + QStringLiteral("/data")),
      clock(std::make_shared<ManualClock>(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC)))
{
}

EngineDependencies EngineBuilder::dependenciesWith(EngineParts parts) const
{
    // The shared pointers are copied, so the engine and the test hold the same fakes. The parts
    // are moved, so each `EngineParts` serves one opening.
    return EngineDependencies{
        .paths = paths,
        .clock = clock,
        .makeTransport = std::move(parts.makeTransport),
        .model = std::move(parts.model),
        .extractor = std::move(parts.extractor),
        .makeTranscriber = std::move(parts.makeTranscriber),
        .network = network,
        .loginItem = loginItem,
        .watcherInterval = 100ms,
        .watcherIdleInterval = 1s,
        .appVersion = std::move(parts.appVersion),
        .activity = activity,
        .systemLog = nullptr,
        .logMaxBytes = logMaxBytes,
    };
}

bool EngineBuilder::openInto(std::unique_ptr<LiveEngine> &engine, EngineParts parts) const
{
    auto opened = LiveEngine::open(dependenciesWith(std::move(parts)));
    if (!opened)
        return false;
    // Moving out of the result hands the engine to the caller; on failure the early return leaves
    // `engine` as it was.
    engine = std::move(opened).value();
    return true;
}

QStringList EngineBuilder::lines() const
{
    const EngineLog reader(paths.logs(), 1'000'000, clock, nullptr);
    QStringList out;
    for (const QString &line : reader.lastLines(10'000))
        out << line.section(QLatin1Char(' '), 1);
    return out;
}

QStringList EngineBuilder::temporaryFiles() const
{
    // Hidden entries are listed too; "." and ".." are left out.
    return QDir(paths.temporary()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

EngineDependencies::TransportFactory EngineBuilder::httpsTransports(QNetworkAccessManager *manager)
{
    // Each call builds a new client for the server it is given, all sharing `manager`.
    return [manager](const QUrl &server) {
        return std::make_unique<APIClient>(server, QStringLiteral("1.0.0"), manager, std::chrono::seconds(60));
    };
}

} // namespace tavrine::test

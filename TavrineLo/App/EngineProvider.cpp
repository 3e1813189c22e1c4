#include "App/EngineProvider.h"

#include "App/ShellLogging.h"
#include "Engine/EngineDependencies.h"
#include "Engine/LiveEngine.h"
#include "Engine/MockEngine.h"
#include "Model/LocalDay.h"

#include "TavrineBuildInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <chrono>

namespace tavrine::EngineProvider {

namespace {

using namespace std::chrono_literals;

constexpr auto simulatedStepDelay = 250ms;
constexpr int dataFolderWaitMs = 3000;

// The version sent with each submission and shown in the diagnostics.
QString applicationVersion()
{
    const QString version = QString::fromUtf8(build::version);
    return version.isEmpty() ? QStringLiteral("1.0.0") : version;
}

// The live engine for the tools beside the executable, started; null when another process's
// live engine keeps the data folder.
std::unique_ptr<TavrineEngine> makeLiveEngine(const ToolURLs &tools, const QString &version)
{
    const EngineDependencies dependencies = EngineDependencies::live(tools.ffmpeg.toLocalFile(),
                                                                     tools.ffprobe.toLocalFile(), version);
    // A previous run that is still ending keeps the data folder for a moment longer.
    const QDeadlineTimer deadline(dataFolderWaitMs);
    for (;;) {
        auto opened = LiveEngine::open(dependencies);
        if (opened) {
            std::unique_ptr<LiveEngine> engine = std::move(opened).value();
            engine->start();
            return engine;
        }
        if (deadline.hasExpired()) {
            qCCritical(lcShell, "another Tavrine Lo keeps the data folder (%s)", qPrintable(opened.error().lockFile));
            return nullptr;
        }
        QThread::msleep(100);
    }
}

// Whether the first occurrence of `flag` is followed by YES, 1 or true, exactly.
bool isOn(QLatin1String flag, const QStringList &arguments)
{
    const qsizetype index = arguments.indexOf(flag);
    if (index < 0 || index + 1 >= arguments.size())
        return false;
    const QString &value = arguments.at(index + 1);
    return value == QLatin1String("YES") || value == QLatin1String("1") || value == QLatin1String("true");
}

std::optional<QUrl> executableBeside(const QDir &folder, const QString &name)
{
    // QFileInfo follows links: a dangling link is neither a file nor executable.
    const QFileInfo file(folder.filePath(name));
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

} // namespace

QLatin1String name(Kind kind)
{
    switch (kind) {
    case Kind::live:
        return QLatin1String("live");
    case Kind::mock:
        return QLatin1String("mock");
    case Kind::incomplete:
        return QLatin1String("incomplete");
    }
    Q_UNREACHABLE();
    return {};
}

QString mainExecutableFolder()
{
    // /proc/self/exe works before an application object exists (the engine-kind query runs
    // without one) and names the real file when the program was started through a link.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!executable.isEmpty())
        return QFileInfo(executable).absolutePath();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

std::optional<ToolURLs> ffmpegURLs(const QString &folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    const QDir dir(folder);
    const std::optional<QUrl> ffmpeg = executableBeside(dir, QStringLiteral("ffmpeg"));
    if (!ffmpeg)
        return std::nullopt;
    const std::optional<QUrl> ffprobe = executableBeside(dir, QStringLiteral("ffprobe"));
    if (!ffprobe)
        return std::nullopt;
    return ToolURLs{*ffmpeg, *ffprobe};
}

Kind kind(const QStringList &arguments, const QProcessEnvironment &environment, std::optional<bool> hasFFmpeg)
{
    if (isOn(incompleteInstallArgument, arguments))
        return Kind::incomplete;
    if (isUITestRun(arguments))
        return Kind::mock;
    if (environment.contains(testHostVariable))
        return Kind::mock;
    if (environment.value(previewHostVariable, QString()) == QLatin1String("1"))
        return Kind::mock;
    const bool toolsPresent = hasFFmpeg ? *hasFFmpeg : ffmpegURLs(mainExecutableFolder()).has_value();
    return toolsPresent ? Kind::live : Kind::incomplete;
}

bool isUITestRun(const QStringList &arguments)
{
    return arguments.contains(scenarioArgument) || arguments.contains(themeGalleryArgument);
}

bool showsThemeGallery(const QStringList &arguments)
{
    return isOn(themeGalleryArgument, arguments);
}

std::optional<MockScenario> scenario(const QStringList &arguments)
{
    const qsizetype index = arguments.indexOf(scenarioArgument);
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    return MockScenario::fromName(arguments.at(index + 1));
}

std::unique_ptr<TavrineEngine> makeEngine(const QStringList &arguments)
{
    std::unique_ptr<TavrineEngine> engine;
    if (kind(arguments, QProcessEnvironment::systemEnvironment()) == Kind::live) {
        // Looked up again: a tool can vanish between the two lookups, and then the simulated
        // engine runs while the main window shows the incomplete installation.
        if (const std::optional<ToolURLs> tools = ffmpegURLs(mainExecutableFolder())) {
            engine = makeLiveEngine(*tools, applicationVersion());
            if (!engine)
                return nullptr;
        }
    }
    if (!engine) {
        engine = std::make_unique<MockEngine>(scenario(arguments).value_or(MockScenario::welcome),
                                              LocalDay::fromDate(QDateTime::currentDateTime()), simulatedStepDelay);
    }
    return engine;
}

bool isLive(const TavrineEngine &engine)
{
    return qobject_cast<const LiveEngine *>(&engine) != nullptr;
}

void stop(TavrineEngine &engine)
{
    if (auto *live = qobject_cast<LiveEngine *>(&engine))
        live->stop();
}

} // namespace tavrine::EngineProvider

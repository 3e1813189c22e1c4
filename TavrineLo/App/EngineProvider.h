#pragma once

#include "Engine/MockScenario.h"

#include <QLatin1String>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace tavrine {

class TavrineEngine;

// The one reader of the application's launch arguments and environment: which engine the
// process runs (live, simulated, or none because the installation is incomplete), building
// and stopping it, and the two questions other parts ask of the command line.
//
// Arguments are the raw list the process was started with, program path first, before Qt
// takes its own options out. A flag counts only as a whole argument written exactly as below;
// the first occurrence of a flag is the one that counts. Main thread only.
namespace EngineProvider {

enum class Kind {
    live,       // the live engine: ffmpeg and ffprobe are beside the executable
    mock,       // the simulated engine
    incomplete, // a tool is missing, or an incomplete installation is forced
};

// "live", "mock" or "incomplete".
[[nodiscard]] QLatin1String name(Kind kind);

// Prints the engine kind and exits.
inline constexpr QLatin1String engineKindArgument{"-TLOEngineKind"};
// Followed by YES, 1 or true: the installation counts as incomplete.
inline constexpr QLatin1String incompleteInstallArgument{"-TLOIncompleteInstall"};
// Selects the simulated engine; the next argument names its scenario.
inline constexpr QLatin1String scenarioArgument{"-TLOScenario"};
// Selects the simulated engine; followed by YES, 1 or true the main window shows the theme
// gallery.
inline constexpr QLatin1String themeGalleryArgument{"-TLOThemeGallery"};

// Set, with any value, by a test host; selects the simulated engine.
inline constexpr QLatin1String testHostVariable{"XCTestConfigurationFilePath"};
// Set to exactly "1" by a preview host; selects the simulated engine.
inline constexpr QLatin1String previewHostVariable{"XCODE_RUNNING_FOR_PREVIEWS"};

// The locations of the two media tools.
struct ToolURLs {
    QUrl ffmpeg;
    QUrl ffprobe;
    bool operator==(const ToolURLs &) const = default;
};

// The folder of the running executable (symbolic links resolved), where the media tools are
// looked for. Works before any application object exists.
[[nodiscard]] QString mainExecutableFolder();

// "ffmpeg" and "ffprobe" in `folder`, each an executable file (a link counts when its target
// is one); absent when either is missing, a dangling link, not a regular file or not
// executable.
[[nodiscard]] std::optional<ToolURLs> ffmpegURLs(const QString &folder);

// The engine kind, by the first rule that applies: incomplete when forced; mock for a
// scripted interface run or under a test or preview host; otherwise live when the tools are
// there, else incomplete. `hasFFmpeg`, when given, answers for the tools; otherwise they are
// looked up beside the executable at each call.
[[nodiscard]] Kind kind(const QStringList &arguments, const QProcessEnvironment &environment,
                        std::optional<bool> hasFFmpeg = std::nullopt);

// A scripted interface run: the scenario or theme-gallery flag is present, whatever follows it.
[[nodiscard]] bool isUITestRun(const QStringList &arguments);

// The main window shows the theme gallery: the gallery flag is followed by YES, 1 or true.
[[nodiscard]] bool showsThemeGallery(const QStringList &arguments);

// The scenario the argument after the scenario flag names exactly; absent when the flag is
// missing or last, or the name matches no scenario.
[[nodiscard]] std::optional<MockScenario> scenario(const QStringList &arguments);

// Builds the engine for `arguments` and the process's environment: the live engine, started
// at once, when the kind is live and the tools are still found; otherwise the simulated
// engine in the named scenario (welcome when none), dated today, 250 ms between steps.
// The caller owns the engine. Null only when the live engine cannot have the data folder because another process's live
// engine keeps it (after waiting a few seconds for one that is ending).
[[nodiscard]] std::unique_ptr<TavrineEngine> makeEngine(const QStringList &arguments);

// Whether `engine` is the live one.
[[nodiscard]] bool isLive(const TavrineEngine &engine);

// Stops `engine` when it is the live one; does nothing otherwise.
void stop(TavrineEngine &engine);

} // namespace EngineProvider

} // namespace tavrine

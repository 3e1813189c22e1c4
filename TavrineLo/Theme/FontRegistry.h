#pragma once

#include "Support/SystemLogSink.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <array>

namespace tavrine {

// The application's five font faces, built into the program as resources, registered with
// Qt for this process only.
namespace FontRegistry {

// Base names of the TrueType files, in registration order. The bold face is registered with
// the others although no view draws with it.
inline constexpr std::array<QLatin1String, 5> fontFiles{
    QLatin1String("Prata-Regular"),    QLatin1String("Poppins-Regular"), QLatin1String("Poppins-Medium"),
    QLatin1String("Poppins-SemiBold"), QLatin1String("Poppins-Bold"),
};

// Where the built-in faces live (a resource folder).
[[nodiscard]] QString bundledDirectory();

// The category under which the registry's records are filed in the system journal.
inline constexpr const char *logCategory = "fonts";

// Registers <directory>/<name>.ttf for every name of fontFiles and returns the names that
// failed, in that order (empty when all did). When any failed, one error record lists them
// all: "Fontes não registradas: <names joined with ", ">", sent to `systemLog` (by default
// the system journal under logCategory). A file this process has already registered counts
// as registered and is not added again. Main thread only; needs a QGuiApplication.
QStringList registerBundledFonts(const QString &directory = bundledDirectory(), SystemLogSink *systemLog = nullptr);

// The family Qt reported for the registered file of that base name ("Poppins Medium" for
// "Poppins-Medium"), or an empty string when it is not registered.
[[nodiscard]] QString family(QLatin1String baseName);

} // namespace FontRegistry

} // namespace tavrine

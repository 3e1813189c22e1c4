#include "Context/FileChooser.h"

#include "Model/EngineSettings.h"

#include <QDir>

namespace tavrine {

QUrl chooserStartFolder(const EngineSettings &settings)
{
    if (settings.recordingsFolder && !settings.recordingsFolder->isEmpty())
        return *settings.recordingsFolder;
    return QUrl::fromLocalFile(QDir::homePath());
}

FileChoice recordingsFolderChoice(const EngineSettings &settings)
{
    FileChoice choice;
    choice.kind = FileChoice::Kind::folder;
    choice.title = QStringLiteral("Escolher a pasta das gravações");
    choice.startFolder = chooserStartFolder(settings);
    return choice;
}

} // namespace tavrine

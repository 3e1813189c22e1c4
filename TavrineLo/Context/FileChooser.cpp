#include "Context/FileChooser.h"

#include "Model/EngineSettings.h"

#include <QDir>
#include <QFileInfo>

namespace tavrine {

QUrl chooserStartFolder(const EngineSettings &settings)
{
    // A dialog given a folder that is not there opens in the working folder instead.
    if (settings.recordingsFolder && settings.recordingsFolder->isLocalFile() &&
        QFileInfo(settings.recordingsFolder->toLocalFile()).isDir())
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

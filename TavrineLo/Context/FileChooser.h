#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWindow;

namespace tavrine {

// What the user is asked for: one folder, or one existing file.
struct FileChoice {
    enum class Kind { folder, file };

    Kind kind = Kind::folder;
    // The dialog's title; empty leaves the dialog's own.
    QString title;
    // Where the dialog opens; empty leaves the dialog's own choice.
    QUrl startFolder;
    // For a file: the filters offered, each "Label (pattern pattern …)". A folder has none.
    QStringList nameFilters;
};

struct EngineSettings;

// Where a chooser opens: the recordings folder the settings name, when it is there, else the
// home folder (never the folder the application happened to be started from).
[[nodiscard]] QUrl chooserStartFolder(const EngineSettings &settings);

// The question the welcome flow and the settings ask: the folder the recordings are saved in.
[[nodiscard]] FileChoice recordingsFolderChoice(const EngineSettings &settings);

// The desktop's dialog for choosing a folder or a file, over one of the application's
// windows. Main thread only.
class FileChooser {
public:
    using Chosen = std::function<void(const QUrl &location)>;

    virtual ~FileChooser() = default;

    // Opens the dialog, window-modal to `window`, and returns at once. When the user chooses,
    // `chosen` receives the location on the main thread; a cancelled dialog calls nothing.
    // Nothing is called once `receiver` is gone (the dialog closes with it).
    virtual void choose(const FileChoice &choice, QWindow *window, QObject *receiver, Chosen chosen) = 0;
};

} // namespace tavrine

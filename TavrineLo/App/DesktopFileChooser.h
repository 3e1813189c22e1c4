#pragma once

#include "Context/FileChooser.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QPointer>

namespace tavrine {

// The application's chooser, a QFileDialog: the desktop's own dialog where the platform theme
// offers one (the portal or GTK themes), otherwise Qt's widget dialog, which follows the
// application's palette and its installed Qt translations. Opened with open(), never exec(),
// so the event loop (and the engine on it) runs on while the dialog is up.
class DesktopFileChooser final : public FileChooser {
public:
    DesktopFileChooser() = default;
    ~DesktopFileChooser() override;
    DesktopFileChooser(const DesktopFileChooser &) = delete;
    DesktopFileChooser &operator=(const DesktopFileChooser &) = delete;

    // While a dialog is open, another request only brings that one to the front: its answer
    // goes to whoever asked first.
    void choose(const FileChoice &choice, QWindow *window, QObject *receiver, Chosen chosen) override;

    // The dialog open now, or nullptr.
    [[nodiscard]] QFileDialog *openDialog() const { return m_dialog; }

private:
    // Qt's own dialog names every folder's type "Folder": its Portuguese catalogue has no
    // text for it.
    class FolderTypeInPortuguese final : public QFileIconProvider {
    public:
        [[nodiscard]] QString type(const QFileInfo &info) const override;
    };

    FolderTypeInPortuguese m_iconProvider;
    QPointer<QFileDialog> m_dialog;
};

} // namespace tavrine

#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QFileDialog;

namespace tavrine::test {

// The application's real file dialog (App/DesktopFileChooser) as the test platform shows it:
// Qt's own widget dialog, there being no desktop dialog offscreen. Found once it is shown,
// then read and closed as a user would.
class FileDialogDriver {
public:
    // Waits (up to 5 s) for a file dialog to be shown; dialog() is nullptr when none was.
    FileDialogDriver();

    [[nodiscard]] QFileDialog *dialog() const { return m_dialog; }
    // The names the dialog lists in the folder it shows, once it has read the folder.
    [[nodiscard]] QStringList listedNames() const;
    // The row that offers file types ("Arquivos do tipo") is shown.
    [[nodiscard]] bool showsFileTypes() const;
    // The button that closes the dialog without a choice.
    [[nodiscard]] QAbstractButton *cancelButton() const;

    // Escape, as a user backs out: true once the dialog is closed and gone.
    bool pressEscape();
    // A click on the cancel button: true once the dialog is closed and gone.
    bool clickCancel();
    // True once the dialog is closed and gone (it deletes itself when it ends).
    [[nodiscard]] bool waitUntilGone() const;

    // The dialog as drawn now, saved like WindowDriver::saveScreenshot; returns the path.
    QString saveScreenshot(const QString &name) const;

private:
    QPointer<QFileDialog> m_dialog;
};

} // namespace tavrine::test

#include "App/DesktopFileChooser.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QWindow>

namespace tavrine {

QString DesktopFileChooser::FolderTypeInPortuguese::type(const QFileInfo &info) const
{
    return info.isDir() ? QStringLiteral("Pasta") : QFileIconProvider::type(info);
}

DesktopFileChooser::~DesktopFileChooser()
{
    delete m_dialog;
}

void DesktopFileChooser::choose(const FileChoice &choice, QWindow *window, QObject *receiver, Chosen chosen)
{
    Q_ASSERT(receiver);
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }

    auto *dialog = new QFileDialog(nullptr, choice.title);
    m_dialog = dialog;
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (choice.kind == FileChoice::Kind::folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilters(choice.nameFilters);
        // The label alone: the patterns spell every letter case out ("*.[mM][pP]4 …").
        dialog->setOption(QFileDialog::HideNameFilterDetails);
    }
    // Qt's own dialog (a desktop's dialog ignores both): Portuguese folder types, and room
    // for the name, size, type and date columns.
    dialog->setIconProvider(&m_iconProvider);
    dialog->resize(780, 480);
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView")))
        details->header()->setStretchLastSection(true);
    if (!choice.startFolder.isEmpty())
        dialog->setDirectoryUrl(choice.startFolder);
    // A dialog without a parent widget takes the window it belongs to from its own window's
    // transient parent, for the desktop's dialog as for Qt's: that is the window it stays
    // above, is placed over, and blocks.
    if (window) {
        (void)dialog->winId();
        dialog->windowHandle()->setTransientParent(window);
    }

    const QPointer<QObject> asker(receiver);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, asker, chosen = std::move(chosen)](int result) {
        const QList<QUrl> locations = dialog->selectedUrls();
        dialog->deleteLater();
        if (result != QDialog::Accepted || !asker || locations.isEmpty() || locations.first().isEmpty())
            return;
        chosen(locations.first());
    });
    // A view that went away while its dialog was up has nowhere to take an answer.
    QObject::connect(receiver, &QObject::destroyed, dialog, &QDialog::reject);
    // Window-modal, and returns at once.
    dialog->open();
}

} // namespace tavrine

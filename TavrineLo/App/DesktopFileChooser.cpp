#include "App/DesktopFileChooser.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTreeView>
#include <QWindow>

#include <memory>

namespace tavrine {

namespace {

// The control that showed the keyboard's focus ring in `window`, and how it got the focus:
// where the keyboard stood when a dialog opened over the window.
struct KeyboardPlace {
    QPointer<QQuickWindow> window;
    QPointer<QQuickItem> control;
    Qt::FocusReason reason = Qt::OtherFocusReason;
};

KeyboardPlace keyboardPlace(QWindow *window)
{
    auto *quick = qobject_cast<QQuickWindow *>(window);
    QQuickItem *focused = quick ? quick->activeFocusItem() : nullptr;
    if (!focused || !focused->property("visualFocus").toBool())
        return {};
    return {quick, focused, static_cast<Qt::FocusReason>(focused->property("focusReason").toInt())};
}

// Back from a dialog, the window gets its focus again as a window activation, which draws no
// ring; a keyboard user had one, and gets it back on the same control (if it still has the
// focus: an answer may have replaced the view). The window is active again either before the
// dialog's answer or after it, depending on the desktop.
void giveRingBack(const KeyboardPlace &place)
{
    if (!place.window || !place.control)
        return;
    const auto restore = [place] {
        if (place.control && place.control->hasActiveFocus())
            place.control->setProperty("focusReason", place.reason);
    };
    if (place.window->isActive()) {
        restore();
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(place.window, &QWindow::activeChanged, place.control, [place, restore, once] {
        if (!place.window->isActive())
            return;
        QObject::disconnect(*once);
        restore();
    });
}

} // namespace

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
        // No file filter: Qt's default one ("All Files (*)"), which a desktop's dialog offers as
        // "Todos os arquivos", means nothing when only a folder can be chosen.
        dialog->setNameFilters({});
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilters(choice.nameFilters);
        // The label alone: the patterns spell every letter case out ("*.[mM][pP]4 …").
        dialog->setOption(QFileDialog::HideNameFilterDetails);
    }
    // Qt's own dialog (a desktop's dialog ignores all this): Portuguese folder types, room
    // for the name, size, type and date columns, and no file type row when the question is
    // a folder (Qt shows it there too, empty).
    dialog->setIconProvider(&m_iconProvider);
    dialog->resize(780, 480);
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView")))
        details->header()->setStretchLastSection(true);
    if (choice.kind == FileChoice::Kind::folder) {
        for (const char *part : {"fileTypeLabel", "fileTypeCombo"}) {
            if (auto *widget = dialog->findChild<QWidget *>(QLatin1String(part)))
                widget->hide();
        }
    }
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
    const KeyboardPlace opener = keyboardPlace(window);
    QObject::connect(
        dialog, &QDialog::finished, dialog, [this, dialog, asker, opener, chosen = std::move(chosen)](int result) {
            const QList<QUrl> locations = dialog->selectedUrls();
            // Answered: the next request opens a dialog of its own, even one made
            // before this one is deleted (from the answer itself, say).
            if (m_dialog == dialog)
                m_dialog = nullptr;
            dialog->deleteLater();
            if (result == QDialog::Accepted && asker && !locations.isEmpty() && !locations.first().isEmpty())
                chosen(locations.first());
            giveRingBack(opener);
        });
    // A view that went away while its dialog was up has nowhere to take an answer.
    QObject::connect(receiver, &QObject::destroyed, dialog, &QDialog::reject);
    // Window-modal, and returns at once.
    dialog->open();
}

} // namespace tavrine

/*
 * Drives a file dialog opened by the code under test. The constructor waits up to five seconds for
 * a visible top-level QFileDialog and keeps it; each query or action returns empty, null or false
 * when none was found. Actions send real key or mouse input and then wait for the dialog object to
 * go away.
 */
#include "support/screen/FileDialogDriver.h"
#include "support/screen/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QtTest>

namespace tavrine::test {

namespace {

QFileDialog *shownFileDialog()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

FileDialogDriver::FileDialogDriver()
{
    (void)QTest::qWaitFor([this] { return (m_dialog = shownFileDialog()) != nullptr; }, 5000);
}

QStringList FileDialogDriver::listedNames() const
{
    // Relies on a child named listView inside the dialog, so a dialog without that child lists
    // nothing.
    const auto *view = m_dialog ? m_dialog->findChild<QListView *>(QStringLiteral("listView")) : nullptr;
    if (!view || !view->model())
        return {};
    // Lists only the rows of the folder the view shows, by their displayed text, sorted so the
    // result does not depend on the model's loading order.
    const QModelIndex folder = view->rootIndex();
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(folder); ++row)
        names.append(view->model()->index(row, 0, folder).data().toString());
    names.sort();
    return names;
}

bool FileDialogDriver::showsFileTypes() const
{
    const auto shown = [this](const char *name) {
        const auto *widget = m_dialog ? m_dialog->findChild<QWidget *>(QLatin1String(name)) : nullptr;
        return widget && widget->isVisible();
    };
    return shown("fileTypeLabel") || shown("fileTypeCombo");
}

QAbstractButton *FileDialogDriver::cancelButton() const
{
    const auto *buttons = m_dialog ? m_dialog->findChild<QDialogButtonBox *>() : nullptr;
    return buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
}

bool FileDialogDriver::pressEscape()
{
    if (!m_dialog)
        return false;
    // To the focused control, as a key press goes; the dialog takes what that leaves.
    QWidget *focused = m_dialog->focusWidget();
    QTest::keyClick(focused ? focused : m_dialog.data(), Qt::Key_Escape);
    // True only when the dialog is gone within five seconds of the key press.
    return waitUntilGone();
}

bool FileDialogDriver::clickCancel()
{
    QAbstractButton *button = cancelButton();
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return waitUntilGone();
}

bool FileDialogDriver::waitUntilGone() const
{
    return QTest::qWaitFor([this] { return m_dialog.isNull(); }, 5000);
}

QString FileDialogDriver::saveScreenshot(const QString &name) const
{
    const QString path = screenshotPath(name);
    // The path is returned even when no dialog was found or the image could not be saved; only a
    // warning marks the failure.
    if (!m_dialog || !m_dialog->grab().save(path))
        qWarning().noquote() << "cannot save" << path;
    return path;
}

} // namespace tavrine::test

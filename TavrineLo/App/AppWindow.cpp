/*
 * Runs one QML window's life: open() builds fresh content from the content callback and shows or
 * restores the window, and hiding it releases the content on a later event-loop turn. Sizing picks
 * the resize mode: followsContent pins the minimum and maximum to the root item's size as it
 * changes, while resizable keeps the user's size across openings. Ctrl+, and the platform Quit
 * keys are handled before the content sees them.
 */
#include "App/AppWindow.h"

#include "App/ShellLogging.h"
#include "Theme/DarkPalette.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>

namespace tavrine {

AppWindow::AppWindow(QString identifier, const QString &title, Sizing sizing, std::function<Content()> content,
                     QQmlEngine *engine)
    : QQuickView(engine, nullptr), m_identifier(std::move(identifier)), m_sizing(sizing), m_content(std::move(content))
{
    setTitle(title);
    applyDarkPalette(*this);
    setResizeMode(m_sizing == Sizing::resizable ? SizeRootObjectToView : SizeViewToRootObject);
    connect(this, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            return;
        qCDebug(lcShell, "window closed: %s", qPrintable(m_identifier));
        // Later, not here: the close may come from a handler inside the content itself.
        QTimer::singleShot(0, this, [this] {
            // The window may be shown again before this deferred call runs; then its content is
            // kept.
            if (!isVisible())
                releaseContent();
        });
    });
}

AppWindow::~AppWindow() = default;

bool AppWindow::isShown() const
{
    return isVisible() && !(windowStates() & Qt::WindowMinimized);
}

void AppWindow::open()
{
    if (!isVisible()) {
        build();
        show();
        qCDebug(lcShell, "window opened: %s", qPrintable(m_identifier));
    } else if (windowStates() & Qt::WindowMinimized) {
        setWindowStates(windowStates() & ~Qt::WindowMinimized);
    }
    raise();
    requestActivate();
}

void AppWindow::dismiss()
{
    close();
}

void AppWindow::build()
{
    const Content content = m_content();
    setInitialProperties(content.properties);
    setSource(content.source);
    // On a load error the window still shows, empty, and m_hasOpened stays false, so the next
    // opening is centred or sized as a first one.
    if (status() != Ready) {
        qCWarning(lcShell, "window %s: %s", qPrintable(m_identifier), qPrintable(QDebug::toString(errors())));
        return;
    }
    QQuickItem *root = rootObject();
    qCDebug(lcShell, "window %s shows %s", qPrintable(m_identifier), qPrintable(root->objectName()));

    if (m_sizing == Sizing::followsContent) {
        connect(root, &QQuickItem::widthChanged, this, &AppWindow::fitToContent);
        connect(root, &QQuickItem::heightChanged, this, &AppWindow::fitToContent);
        fitToContent();
        // Only the first successful build centres the window; later openings leave it where the
        // user put it.
        if (!m_hasOpened && screen()) {
            const QRect available = screen()->availableGeometry();
            setPosition(available.center() - QPoint(width() / 2, height() / 2));
        }
    } else {
        const QSize minimum = content.minimumSize.isValid() ? content.minimumSize : QSize(0, 0);
        setMinimumSize(minimum);
        // A reopening keeps the current size; a first opening rounds the implicit size up, for
        // example 640.4 × 480 becomes 641 × 480, then grows it to the minimum.
        const QSize wanted = m_hasOpened ? size() : QSize(qCeil(root->implicitWidth()), qCeil(root->implicitHeight()));
        resize(wanted.expandedTo(minimum));
    }
    m_hasOpened = true;
}

void AppWindow::fitToContent()
{
    const QQuickItem *root = rootObject();
    if (!root)
        return;
    const QSize size(qCeil(root->width()), qCeil(root->height()));
    // An empty root size is skipped, so the limits are never pinned to zero.
    if (size.isEmpty())
        return;
    // Limits first: a resize beyond the old limits would be cut to them.
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
}

void AppWindow::releaseContent()
{
    // Clearing the source drops the root item; the check skips an already empty view.
    if (!source().isEmpty())
        setSource(QUrl());
}

void AppWindow::keyPressEvent(QKeyEvent *event)
{
    // Application-wide commands, available in every window whatever item has the focus.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && event->key() == Qt::Key_Comma) {
        event->accept();
        emit settingsRequested();
        return;
    }
    if (event->matches(QKeySequence::Quit)) {
        event->accept();
        QCoreApplication::quit();
        return;
    }
    QQuickView::keyPressEvent(event);
}

} // namespace tavrine

/*
 * Finds objects in a Qt Quick window by walking both QObject children and visual child items from
 * the content item, then drops duplicates. Reading and clicking use the first match that is
 * visible in this window. Clicks and key presses go through QTest, while typed text is sent as raw
 * key events. A screenshot waits for a swapped frame before grabbing and saves to a path chosen
 * from environment variables.
 */
#include "support/screen/WindowDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

namespace tavrine::test {

QString screenshotPath(const QString &name)
{
    // The screenshot folder wins over the build folder, and the build folder over the current one.
    QString folder = qEnvironmentVariable("TAVRINE_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        const QString build = qEnvironmentVariable("TAVRINE_BUILD_DIR");
        folder = build.isEmpty() ? QDir::currentPath() : build + QStringLiteral("/screenshots");
    }
    // Creates missing parent folders too; an existing folder is left as it is.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

namespace {

void collect(QObject *object, const QString &name, QList<QObject *> &found)
{
    // Depth first, a parent before its children, which gives tree order.
    if (object->objectName() == name)
        found.append(object);
    for (QObject *child : object->children())
        collect(child, name, found);
    // Items parented only visually (a Repeater's delegates, a Loader's item, a popup's content)
    // are not always QObject children of what holds them.
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            // Child items that are also QObject children were already visited by the loop above.
            if (child->parent() != object)
                collect(child, name, found);
        }
    }
}

} // namespace

QList<QObject *> WindowDriver::findAll(const QString &objectName) const
{
    QList<QObject *> found;
    if (QQuickItem *content = m_window->contentItem())
        collect(content, objectName, found);
    // One object can be reached along two roads; keep the first.
    QList<QObject *> unique;
    // Keeps each object at its first position, so the order stays tree order.
    for (QObject *object : found) {
        if (!unique.contains(object))
            unique.append(object);
    }
    return unique;
}

QQuickItem *WindowDriver::shownItem(const QString &objectName) const
{
    for (QObject *object : findAll(objectName)) {
        auto *item = qobject_cast<QQuickItem *>(object);
        // isVisible already accounts for hidden parents. The window check drops items that have
        // moved into another window.
        if (item && item->isVisible() && item->window() == m_window)
            return item;
    }
    return nullptr;
}

QString WindowDriver::text(const QString &objectName) const
{
    const QQuickItem *item = shownItem(objectName);
    return item ? item->property("text").toString() : QString();
}

bool WindowDriver::click(const QString &objectName)
{
    const QQuickItem *target = shownItem(objectName);
    if (!target)
        return false;
    // For example, an item at scene position (100, 40) with size 80 × 30 is clicked at (140, 55).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

void WindowDriver::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window, key, modifiers);
}

void WindowDriver::typeText(const QString &text)
{
    for (const QChar c : text) {
        // 'a' becomes 0x41, which is Qt::Key_A, and 'ç' becomes Qt::Key_Ccedilla. Spaces and
        // punctuation get Key_unknown and rely on the event's text alone.
        const int key = c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // Delivered synchronously, press then release, without QTest's event delays.
        QCoreApplication::sendEvent(m_window, &press);
        QCoreApplication::sendEvent(m_window, &release);
    }
}

QString WindowDriver::saveScreenshot(const QString &name)
{
    // The spy is made before update() so that the frame cannot be missed. The wait's result is
    // ignored, so a grab still follows after 2 s.
    QSignalSpy drawn(m_window, &QQuickWindow::frameSwapped);
    m_window->update();
    drawn.wait(2000);
    const QString path = screenshotPath(name);
    // A failed save only warns; the path is returned either way.
    if (!m_window->grabWindow().save(path))
        qWarning().noquote() << "cannot save" << path;
    return path;
}

} // namespace tavrine::test

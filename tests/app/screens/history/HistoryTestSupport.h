#pragma once

#include "support/screen/ScreenHarness.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>

// Small helpers shared by the history screen's tests.
namespace tavrine::test::history {

// The shown items with that objectName, top to bottom.
inline QList<QQuickItem *> shownItems(const ScreenHarness &harness, const QString &objectName)
{
    QList<QQuickItem *> items;
    for (QObject *object : harness.findAll(objectName)) {
        auto *item = qobject_cast<QQuickItem *>(object);
        bool shown = item && item->window();
        for (QQuickItem *up = item; shown && up; up = up->parentItem())
            shown = up->isVisible();
        if (shown)
            items.append(item);
    }
    std::sort(items.begin(), items.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
    return items;
}

// The part of a row with that objectName.
inline QQuickItem *part(QQuickItem *row, const QString &objectName)
{
    return row->findChild<QQuickItem *>(objectName);
}

inline bool isShownIn(QQuickItem *row, const QString &objectName)
{
    QQuickItem *item = part(row, objectName);
    return item && item->isVisible();
}

inline void clickItem(ScreenHarness &harness, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&harness.view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Saves a screenshot once the window has drawn a frame of its own: a grab alone leaves out
// what only a frame renders (a disabled button's layer).
inline void screenshot(ScreenHarness &harness, const QString &name)
{
    QSignalSpy drawn(&harness.view(), &QQuickWindow::frameSwapped);
    harness.view().update();
    drawn.wait(2000);
    harness.saveScreenshot(name);
}

// What assistive technologies meet in the window, in order: the name of every accessible
// element that has one.
inline QStringList spokenNames(QQuickWindow &window)
{
    QStringList names;
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *element) {
        for (int i = 0; i < element->childCount(); ++i) {
            QAccessibleInterface *child = element->child(i);
            if (!child || child->state().invisible)
                continue;
            const QString name = child->text(QAccessible::Name);
            if (!name.isEmpty())
                names.append(name);
            walk(child);
        }
    };
    if (QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&window))
        walk(root);
    return names;
}

} // namespace tavrine::test::history

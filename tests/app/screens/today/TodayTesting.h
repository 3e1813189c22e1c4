#pragma once

#include "Presentation/TodayPresentation.h"
#include "Theme/TLOEnvironment.h"

#include "support/screen/ScreenHarness.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

namespace tavrine::test {

inline const QString todayView = QStringLiteral("TodayView");
inline const QString screens = QStringLiteral("Tavrine.Screens");
// About the size of the main window's detail column.
inline const QSize todaySize(720, 860);

// The engine's values that the views are handed for the whole QML engine.
inline TLOEnvironment *environment(ScreenHarness &harness)
{
    const int id = qmlTypeId("Tavrine.Theme", 1, 0, "TLOEnvironment");
    return harness.qmlEngine().singletonInstance<TLOEnvironment *>(id);
}

// What a drag over the drop zone and its drop did: whether the window accepted the drag on
// entering, whether the zone showed itself targeted while the drag hovered, and whether the
// drop was taken.
struct DropOutcome {
    bool entered = false;
    bool targeted = false;
    bool taken = false;
};

// Drags `mime` from outside onto the middle of the drop zone and drops it there, as the
// window system delivers it: enter, move, drop.
inline DropOutcome dropOnZone(ScreenHarness &harness, QMimeData &mime)
{
    DropOutcome outcome;
    QQuickItem *zone = harness.item(QStringLiteral("tlo.today.dropZone"));
    if (!zone)
        return outcome;
    const QPoint at = zone->mapToScene(QPointF(zone->width() / 2, zone->height() / 2)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&harness.view(), &enter);
    outcome.entered = enter.isAccepted();
    QDragMoveEvent move(at + QPoint(1, 1), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&harness.view(), &move);
    outcome.targeted = zone->property("isTargeted").toBool();
    QDropEvent drop(QPointF(at + QPoint(1, 1)), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&harness.view(), &drop);
    outcome.taken = drop.isAccepted();
    return outcome;
}

inline DropOutcome dropFiles(ScreenHarness &harness, const QList<QUrl> &files)
{
    QMimeData mime;
    mime.setUrls(files);
    return dropOnZone(harness, mime);
}

} // namespace tavrine::test

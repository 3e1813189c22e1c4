#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// What an open sheet covers: everything else in its window. The sheet already keeps the
// pointer from it (it is modal) and the window's shortcuts stop at it; this keeps the rest
// from it too. Interactive components ask isCovered() before acting on an accessible action
// (a screen reader can still reach the buttons behind the dimming), and the keyboard focus,
// should anything move it behind the sheet, is taken back into the sheet.
//
// A sheet calls opened(itself) each time it opens; it counts as open while it is visible.
class TLOModality : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `sheet` (a popup) has opened and now lies over everything else in its window.
    Q_INVOKABLE void opened(QObject *sheet);
    // `item` lies in a window under an open sheet, outside that sheet.
    Q_INVOKABLE [[nodiscard]] bool isCovered(const QQuickItem *item) const;

private:
    // The item the popup's content lies in (what the popup shows), or nullptr.
    [[nodiscard]] static QQuickItem *layerOf(const QObject *sheet);
    // The last sheet to open that is still open over `window`, or nullptr.
    [[nodiscard]] QObject *topSheet(const QQuickWindow *window) const;
    void keepFocusIn(QQuickWindow *window);
    void watch(QQuickWindow *window);

    // In the order they last opened.
    QList<QPointer<QObject>> m_sheets;
    QList<QPointer<QQuickWindow>> m_watched;
};

} // namespace tavrine

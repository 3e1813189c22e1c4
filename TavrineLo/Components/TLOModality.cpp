/*
 * Keeps every open sheet in one list and uses it to say which items lie behind the topmost visible
 * sheet of a window. opened() appends the sheet and hooks its window's focus changes once.
 * isCovered() and keepFocusIn() both ask topSheet() for the window's last visible sheet and
 * compare against its layer, the parent of the popup's content item.
 */
#include "TLOModality.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tavrine {

void TLOModality::opened(QObject *sheet)
{
    if (!sheet)
        return;
    // Drops destroyed sheets and any earlier entry for this one, so a reopened sheet moves to the
    // end and the list never holds it twice.
    m_sheets.removeIf([sheet](const QPointer<QObject> &each) { return !each || each == sheet; });
    m_sheets.append(sheet);
    if (QQuickItem *layer = layerOf(sheet))
        watch(layer->window());
}

bool TLOModality::isCovered(const QQuickItem *item) const
{
    if (!item)
        return false;
    QObject *sheet = topSheet(item->window());
    if (!sheet)
        return false;
    QQuickItem *layer = layerOf(sheet);
    // The layer and everything inside it are the sheet's own; topSheet() only returns sheets whose
    // layer exists, so it is never null here.
    return item != layer && !layer->isAncestorOf(item);
}

QQuickItem *TLOModality::layerOf(const QObject *sheet)
{
    auto *content = sheet->property("contentItem").value<QQuickItem *>();
    return content ? content->parentItem() : nullptr;
}

QObject *TLOModality::topSheet(const QQuickWindow *window) const
{
    if (!window)
        return nullptr;
    // Walks from the newest, so a sheet opened over another one wins; hidden or destroyed sheets
    // are passed over.
    for (auto it = m_sheets.crbegin(); it != m_sheets.crend(); ++it) {
        QObject *sheet = it->data();
        if (!sheet || !sheet->property("visible").toBool())
            continue;
        const QQuickItem *layer = layerOf(sheet);
        if (layer && layer->window() == window)
            return sheet;
    }
    return nullptr;
}

void TLOModality::watch(QQuickWindow *window)
{
    if (!window || m_watched.contains(window))
        return;
    // Clears windows that were destroyed before adding this one, so the list does not grow with
    // dead entries.
    m_watched.removeAll(nullptr);
    m_watched.append(window);
    connect(window, &QQuickWindow::activeFocusItemChanged, this, [this, window] { keepFocusIn(window); });
}

void TLOModality::keepFocusIn(QQuickWindow *window)
{
    // Runs on every focus change in a watched window, including when no sheet is open; topSheet()
    // then finds nothing and isCovered() returns false.
    QQuickItem *focused = window->activeFocusItem();
    // The root takes the focus for a moment while a popup closes; that is not "behind".
    if (!focused || focused == window->contentItem() || !isCovered(focused))
        return;
    // The sheet's layer is a focus scope: it gives the focus back to what had it inside.
    if (QObject *sheet = topSheet(window))
        layerOf(sheet)->forceActiveFocus(Qt::PopupFocusReason);
}

} // namespace tavrine

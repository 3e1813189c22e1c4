#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavrine {

// The application's icon set: every symbol name the interface draws, as vector shapes on a
// 20 × 20 grid. The same shapes are drawn by TLOIcon in QML and rendered into the tray's
// QIcon, so a name draws the same picture everywhere.
struct TLOIconShape {
    QString fill;           // SVG path data filled with the even-odd rule (holes cut out); may be empty
    QString stroke;         // SVG path data stroked with round caps and joins; may be empty
    double strokeWidth = 0; // on the 20-unit grid; 0 when there is no stroke
};

namespace TLOIconShapes {

// The shape of a symbol name; nothing for a name the set does not draw.
[[nodiscard]] std::optional<TLOIconShape> shape(QStringView name);
[[nodiscard]] bool contains(QStringView name);
// Every name the set draws, sorted.
[[nodiscard]] QStringList names();

// The shape as a standalone SVG document of `pixels` × `pixels`, in `color`. With `halo`, a
// thin dark outline runs around the shape so a light colour stays legible on a light panel.
[[nodiscard]] QByteArray svg(const TLOIconShape &shape, const QColor &color, int pixels, bool halo);

// The symbol for the system tray: transparent ground, several sizes, a dark halo around the
// coloured shape. A null icon for an unknown name (and a warning in the log).
[[nodiscard]] QIcon trayIcon(const QString &name, const QColor &color);

} // namespace TLOIconShapes

// The icon set for QML: TLOIcons.shape(name) gives { fill, stroke, strokeWidth }, or an empty
// object (and a warning in the log) for a name the set does not draw.
class TLOIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList names READ names CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] QStringList names() const { return TLOIconShapes::names(); }
    Q_INVOKABLE [[nodiscard]] bool contains(const QString &name) const;
    Q_INVOKABLE [[nodiscard]] QVariantMap shape(const QString &name) const;
};

} // namespace tavrine

/*
 * Keeps a fixed table of icon shapes on a 20-unit grid and turns them into SVG text and tray
 * icons. Each shape has an optional filled path, an optional stroked path and a stroke width.
 * shape() copies an entry out of the table, which is built on first use. svg() writes the filled
 * part and then the stroked part, optionally over a translucent black outline. trayIcon() renders
 * that SVG at several pixel sizes, and TLOIcons hands the same shapes to QML as maps.
 */
#include "TLOIconShapes.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

// Given no default level, every level is on, debug included, unless logging rules turn it off.
Q_LOGGING_CATEGORY(lcIcons, "tavrine.components.icons")

namespace tavrine {

namespace {

// Rounds to two decimals and prints up to six significant digits, which keeps the path text short.
// For example, 10 + 9.2·cos(-98°) = 8.7196… becomes "8.72".
QString number(double value)
{
    return QString::number(std::round(value * 100) / 100, 'g', 6);
}

// A gear with eight teeth round a round hole, centred on the grid.
QString gearPath()
{
    // Radii in grid units: the tooth tips, the circle between the teeth, and the hole.
    constexpr double outer = 9.2;
    constexpr double root = 6.8;
    constexpr double hole = 3;
    constexpr double pi = std::numbers::pi;
    // Gives a point at `radius` and `degrees` around the grid centre (10, 10). Because SVG's y
    // axis points down, growing angles turn clockwise on screen.
    auto point = [](double radius, double degrees) {
        const double radians = degrees * pi / 180;
        return number(10 + radius * std::cos(radians)) + QLatin1Char(' ') + number(10 + radius * std::sin(radians));
    };
    QString path;
    for (int tooth = 0; tooth < 8; ++tooth) {
        // The tooth centres lie 45° apart, and the first points straight up at -90°.
        const double centre = tooth * 45.0 - 90;
        // Each tooth begins on the root circle 14° before its centre. The first tooth opens the
        // path with M; each later one is reached by an arc along the root circle from the previous
        // tooth's end.
        path += (tooth == 0 ? QStringLiteral("M") : QStringLiteral(" A%1 %1 0 0 1 ").arg(number(root))) +
                point(root, centre - 14);
        // The flanks rise to the tip circle at ±8° and fall back to the root at +14°, so a tooth
        // spans 16° at its tip and 28° at its base.
        path += QStringLiteral(" L") + point(outer, centre - 8) + QStringLiteral(" L") + point(outer, centre + 8) +
                QStringLiteral(" L") + point(root, centre + 14);
    }
    // The last arc runs from the eighth tooth's end at 239° back to the first tooth's start at
    // -104°, closing the outline.
    path += QStringLiteral(" A%1 %1 0 0 1 ").arg(number(root)) + point(root, -90 - 14) + QStringLiteral(" Z");
    // The hole is a full circle drawn as two half arcs, from (7, 10) to (13, 10) and back. Under
    // the even-odd fill rule that svg() uses, it is cut out of the gear.
    path += QStringLiteral(" M%1 10 A%2 %2 0 1 0 %3 10 A%2 %2 0 1 0 %1 10 Z")
                .arg(number(10 - hole), number(hole), number(10 + hole));
    return path;
}

// std::less<> lets find() take a QStringView without building a QString first.
const std::map<QString, TLOIconShape, std::less<>> &table()
{
    // Each entry is {fill, stroke, stroke width} on the 20-unit grid. An empty path, or a width of
    // 0 for the stroke, leaves that part undrawn.
    static const std::map<QString, TLOIconShape, std::less<>> shapes{
        {QStringLiteral("circle"),
         {{}, QStringLiteral("M1.75 10 A8.25 8.25 0 1 0 18.25 10 A8.25 8.25 0 1 0 1.75 10 Z"), 1.5}},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         {QStringLiteral("M17.51 3.7 L17.42 7.95 L13.22 7.3 Z M2.49 16.3 L2.58 12.05 L6.78 12.7 Z"),
          QStringLiteral("M3.11 11.22 A7 7 0 0 1 15.36 5.5 M16.89 8.78 A7 7 0 0 1 4.64 14.5"), 2}},
        {QStringLiteral("checkmark.circle.fill"),
         {QStringLiteral("M1 10 A9 9 0 1 0 19 10 A9 9 0 1 0 1 10 Z "
                         "M4.62 11.08 L8.64 15.09 L15.41 7.64 L13.79 6.16 L8.56 11.91 L6.18 9.52 Z"),
          {},
          0}},
        // The same triangle stroked with round joins rounds the filled triangle's corners.
        {QStringLiteral("exclamationmark.triangle.fill"),
         {QStringLiteral("M10 2.2 L18.6 17.3 L1.4 17.3 Z M9.1 6.6 L10.9 6.6 L10.6 12.2 L9.4 12.2 Z "
                         "M8.9 14.6 A1.1 1.1 0 1 0 11.1 14.6 A1.1 1.1 0 1 0 8.9 14.6 Z"),
          QStringLiteral("M10 2.2 L18.6 17.3 L1.4 17.3 Z"), 1.6}},
        {QStringLiteral("checkmark"), {{}, QStringLiteral("M2.5 10.5 L7.5 15.5 L17.5 4.5"), 3.2}},
        {QStringLiteral("exclamationmark"),
         {QStringLiteral(
              "M8.2 1.5 L11.8 1.5 L11.1 13 L8.9 13 Z M8.1 17 A1.9 1.9 0 1 0 11.9 17 A1.9 1.9 0 1 0 8.1 17 Z"),
          {},
          0}},
        {QStringLiteral("exclamationmark.circle.fill"),
         {QStringLiteral("M1 10 A9 9 0 1 0 19 10 A9 9 0 1 0 1 10 Z M8.9 4.4 L11.1 4.4 L10.75 11.6 L9.25 11.6 Z "
                         "M8.75 14.3 A1.25 1.25 0 1 0 11.25 14.3 A1.25 1.25 0 1 0 8.75 14.3 Z"),
          {},
          0}},
        // A ring with eight rays.
        {QStringLiteral("sun.max"),
         {{},
          QStringLiteral("M6.4 10 A3.6 3.6 0 1 0 13.6 10 A3.6 3.6 0 1 0 6.4 10 Z "
                         "M10 1.6 L10 3.8 M10 16.2 L10 18.4 M1.6 10 L3.8 10 M16.2 10 L18.4 10 "
                         "M4.06 4.06 L5.62 5.62 M14.38 14.38 L15.94 15.94 M15.94 4.06 L14.38 5.62 "
                         "M4.06 15.94 L5.62 14.38"),
          1.6}},
        // A clock whose rim turns back on itself in an arrow.
        {QStringLiteral("clock.arrow.circlepath"),
         {QStringLiteral("M1.3 9.2 L6.5 9.2 L3.9 12.6 Z"),
          QStringLiteral("M3.9 10 A7 7 0 1 1 6 14.95 M10.9 6 L10.9 10.2 L13.6 11.9"), 1.6}},
        {QStringLiteral("gearshape"), {gearPath(), {}, 0}},
        // A capsule on a stand.
        {QStringLiteral("mic"),
         {QStringLiteral("M7 5 A3 3 0 0 1 13 5 L13 9.5 A3 3 0 0 1 7 9.5 Z"),
          QStringLiteral("M4.3 9.3 A5.7 5.7 0 0 0 15.7 9.3 M10 15 L10 18.2 M7 18.2 L13 18.2"), 1.6}},
        {QStringLiteral("waveform"),
         {{},
          QStringLiteral("M2.2 8.6 L2.2 11.4 M5.3 5.8 L5.3 14.2 M8.4 2.6 L8.4 17.4 M11.6 5 L11.6 15 "
                         "M14.7 7.6 L14.7 12.4 M17.8 9 L17.8 11"),
          1.9}},
        // An open tray with an arrow coming down into it.
        {QStringLiteral("square.and.arrow.down"),
         {{},
          QStringLiteral("M6.6 7 L4.4 7 L4.4 18.2 L15.6 18.2 L15.6 7 L13.4 7 M10 1.6 L10 12.6 "
                         "M6.8 9.6 L10 12.8 L13.2 9.6"),
          1.5}},
        {QStringLiteral("chevron.down"), {{}, QStringLiteral("M4.5 7.5 L10 13 L15.5 7.5"), 2}},
        {QStringLiteral("chevron.right"), {{}, QStringLiteral("M7.5 4.5 L13 10 L7.5 15.5"), 2}},
        {QStringLiteral("chevron.up.chevron.down"),
         {{}, QStringLiteral("M6 7.5 L10 3.5 L14 7.5 M6 12.5 L10 16.5 L14 12.5"), 1.9}},
    };
    return shapes;
}

} // namespace

namespace TLOIconShapes {

std::optional<TLOIconShape> shape(QStringView name)
{
    const auto &shapes = table();
    // The match is exact and case-sensitive.
    const auto found = shapes.find(name);
    if (found == shapes.end())
        return std::nullopt;
    // Returns a copy, so no caller holds a reference into the table.
    return found->second;
}

bool contains(QStringView name)
{
    return shape(name).has_value();
}

QStringList names()
{
    QStringList all;
    // The names come out in the map's sorted order, not in the order the table lists them.
    for (const auto &[name, shape] : table())
        all.append(name);
    return all;
}

// pixels sets the drawn size, and the 22-unit view box is scaled to it: at 22 pixels a unit is one
// pixel, and at 16 pixels it is about 0.73 pixel.
QByteArray svg(const TLOIconShape &shape, const QColor &color, int pixels, bool halo)
{
    // HexRgb drops the alpha, so the alpha travels separately as an opacity. An alpha of 128 out
    // of 255 is written as 0.5.
    const QString colour = color.name(QColor::HexRgb);
    const QString opacity = number(color.alphaF());
    QString body;
    // Only the shape's own colour carries its alpha; any other paint passed here is drawn fully
    // opaque.
    auto fillPath = [&](const QString &paint, const QString &extra) {
        if (!shape.fill.isEmpty())
            body += QStringLiteral("<path d=\"%1\" fill=\"%2\" fill-opacity=\"%3\" fill-rule=\"evenodd\"%4/>")
                        .arg(shape.fill, paint, paint == colour ? opacity : QStringLiteral("1"), extra);
    };
    // Draws with round caps and joins. Nothing is added when the shape has no stroke or its width
    // is 0.
    auto strokePath = [&](const QString &paint, double width, const QString &paintOpacity) {
        if (!shape.stroke.isEmpty() && shape.strokeWidth > 0)
            body += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-opacity=\"%3\" "
                                   "stroke-width=\"%4\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>")
                        .arg(shape.stroke, paint, paintOpacity, number(width));
    };
    if (halo) {
        // The outline first, drawn 0.8 units wider on each side, then the shape over it.
        const QString dark = QStringLiteral("#000000");
        // This is added to the stroke's own width, so a chevron's 2 becomes 3.6 for its outline.
        constexpr double haloWidth = 1.6;
        // A filled part's outline is the fill itself in translucent black, stroked along its edge.
        // Because the coloured fill is drawn over it later, only the outer rim stays visible.
        if (!shape.fill.isEmpty())
            body += QStringLiteral("<path d=\"%1\" fill=\"%2\" fill-opacity=\"0.6\" fill-rule=\"evenodd\" "
                                   "stroke=\"%2\" stroke-opacity=\"0.6\" stroke-width=\"%3\" "
                                   "stroke-linejoin=\"round\"/>")
                        .arg(shape.fill, dark, number(haloWidth));
        strokePath(dark, shape.strokeWidth + haloWidth, QStringLiteral("0.6"));
    }
    // The fill goes under the stroke, which is what lets the triangle's stroke round the filled
    // triangle's corners.
    fillPath(colour, {});
    strokePath(colour, shape.strokeWidth, opacity);
    // A 20-unit canvas with a unit of room round it, so round caps and the halo are not cut.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"-1 -1 22 22\">%2</svg>")
        .arg(pixels)
        .arg(body)
        .toUtf8();
}

QIcon trayIcon(const QString &name, const QColor &color)
{
    // An unknown name logs a warning and gives a null icon.
    const std::optional<TLOIconShape> found = shape(name);
    if (!found) {
        qCWarning(lcIcons) << "No icon shape for" << name;
        return {};
    }
    QIcon icon;
    // Each common tray size gets its own pixmap, rendered from its own SVG, so strokes and the
    // outline are drawn at that resolution instead of being scaled from one image.
    for (const int pixels : {16, 22, 24, 32, 48, 64}) {
        // The tray version always carries the outline.
        QSvgRenderer renderer(svg(*found, color, pixels, true));
        QPixmap pixmap(pixels, pixels);
        // A new QPixmap's content is undefined; filling it transparent keeps every area the SVG
        // leaves empty see-through.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // The painter is ended before the pixmap is copied into the icon, so the copy holds the
        // finished drawing.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace TLOIconShapes

bool TLOIcons::contains(const QString &name) const
{
    return TLOIconShapes::contains(name);
}

// Hands a shape to QML as a map with the keys fill, stroke and strokeWidth. An unknown name logs a
// warning and gives an empty map, in which every key reads as undefined.
QVariantMap TLOIcons::shape(const QString &name) const
{
    const std::optional<TLOIconShape> found = TLOIconShapes::shape(name);
    if (!found) {
        qCWarning(lcIcons) << "No icon shape for" << name;
        return {};
    }
    return {{QStringLiteral("fill"), found->fill},
            {QStringLiteral("stroke"), found->stroke},
            {QStringLiteral("strokeWidth"), found->strokeWidth}};
}

} // namespace tavrine

/*
 * Checks that the icon set has a shape for every name the interface asks for, and that those
 * shapes can be drawn. The shapes are drawn three ways: as tray icons rendered to pixmaps, as QML
 * TLOIcon items in a real window, and as nothing at all for an unknown name. namesInUse gathers
 * the names from the presentation rules' symbol functions plus the names QML draws directly.
 * opaquePixels measures how much of a rendered image is covered. Two tests also save pictures
 * (tray-icons.png, icon-set.png) beside the test executable for a person to inspect.
 */
#include "Components/TLOIconShapes.h"
#include "Model/EngineStatus.h"
#include "Presentation/MainSection.h"
#include "Presentation/MenuBarPresentation.h"
#include "Presentation/TLOStatusTone.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

// Statically linked QML plugins must be imported by hand, or the engine cannot resolve the
// Tavrine.Components import that the QML snippets below rely on.
Q_IMPORT_QML_PLUGIN(TavrineThemePlugin)
Q_IMPORT_QML_PLUGIN(TavrineComponentsPlugin)

using namespace tavrine;

namespace tavrine::test {

namespace {

// Every symbol name the interface asks the icon set for: what the presentation rules emit for
// each value of their enumerations, and the names the screens and components draw themselves.
QStringList namesInUse()
{
    // Built from the live enumerations, so a newly added tone, section or status has its symbol
    // checked without editing this list.
    QStringList names;
    for (const TLOStatusTone tone :
         {TLOStatusTone::neutral, TLOStatusTone::working, TLOStatusTone::success, TLOStatusTone::attention})
        names << symbol(tone);
    // Each entry of the raw-value table is an enumerator and its raw value; only the enumerator is
    // used, and every one in the table is covered.
    for (const auto &[section, raw] : RawValues<MainSection>::table)
        names << symbol(section);
    for (const auto &[status, raw] : RawValues<EngineStatus>::table)
        names << MenuBarPresentation::symbol(status);
    // Drawn by name in QML: the step list's indicators, the drop zone, the disclosure group and
    // the day picker.
    names << QStringLiteral("checkmark") << QStringLiteral("exclamationmark") << QStringLiteral("square.and.arrow.down")
          << QStringLiteral("chevron.right") << QStringLiteral("chevron.up.chevron.down");
    // Several rules may emit the same symbol; deduplicating makes the size floor in
    // everyNameInUseHasAShape count distinct names.
    names.removeDuplicates();
    return names;
}

// Counts pixels whose alpha is above half (128) inside the area, or across the whole image when
// the area is a default, null QRect. QRect's bottom and right edges are inclusive, hence the <=
// bounds. Callers convert to ARGB32 first, so qAlpha reads a real alpha channel.
int opaquePixels(const QImage &image, const QRect &area = {})
{
    const QRect rect = area.isNull() ? image.rect() : area;
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128)
                ++count;
        }
    }
    return count;
}

} // namespace

// Each slot covers one way an icon is requested: by name lookup, as a tray icon, through QML, or
// with a name that has no shape.
class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void everyNameInUseHasAShape();
    void trayIconIsDrawnAtEverySize();
    void trayIconKeepsATransparentGroundAndADarkHalo();
    void trayIconsOnLightAndDarkPanels();
    void qmlDrawsEveryName();
    void unknownNameDrawsNothing();
};

// The size floor keeps the loop from passing vacuously if namesInUse came back nearly empty. After
// the known names pass, an unknown name and the empty string must both be refused.
void TestIcons::everyNameInUseHasAShape()
{
    const QStringList names = namesInUse();
    QVERIFY(names.size() >= 14);
    for (const QString &name : names)
        QVERIFY2(TLOIconShapes::contains(name), qPrintable(name));
    QVERIFY(!TLOIconShapes::contains(u"no.such.symbol"));
    QVERIFY(!TLOIconShapes::contains(u""));
}

void TestIcons::trayIconIsDrawnAtEverySize()
{
    // Iterates the shape set's own list, so every shape is drawn, including any no rule uses yet.
    for (const QString &name : TLOIconShapes::names()) {
        const QIcon icon = TLOIconShapes::trayIcon(name, QColor(0xFF, 0xCC, 0x00));
        QVERIFY2(!icon.isNull(), qPrintable(name));
        for (const int side : {16, 22, 32, 64}) {
            // Converting to ARGB32 makes pixel() return alpha, whatever format the pixmap was
            // produced in.
            const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(side, side));
            // Something of a recognisable size is drawn: at least a tenth of the square.
            const int drawn = opaquePixels(image);
            // The floor scales with the square: at 16 pixels more than 25 of 256 must be opaque,
            // at 64 more than 409 of 4096.
            QVERIFY2(drawn > side * side / 10, qPrintable(QStringLiteral("%1 at %2: %3").arg(name).arg(side).arg(drawn)));
        }
    }
}

// At 64 pixels the corners must stay fully transparent, so the icon has no background plate; the
// fill must be exactly the requested colour.
void TestIcons::trayIconKeepsATransparentGroundAndADarkHalo()
{
    const QColor accent(0xFF, 0xCC, 0x00);
    const QImage image = TLOIconShapes::trayIcon(QStringLiteral("mic"), accent)
                             .pixmap(64, 64)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(63, 63)), 0);
    // The capsule's centre is the colour asked for; a dark rim surrounds the shape so that a
    // light colour stands out on a light panel.
    QCOMPARE(QColor(image.pixel(32, 20)).rgb(), accent.rgb());
    // Dark pixels cannot come from the yellow fill: its qGray is (255*11 + 204*16 + 0*5)/32 = 189,
    // far above 60. So more than 40 dark, visible pixels must come from the halo drawn around the
    // shape.
    int dark = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 60 && qGray(pixel) < 60)
                ++dark;
        }
    }
    QVERIFY2(dark > 40, qPrintable(QString::number(dark)));
}

// The menu-bar states as a tray shows them, on a light and on a dark panel, at the usual tray
// size and at twice that (tray-icons.png, for people to look at); on both panels the symbol's
// pixels differ clearly from the panel's.
void TestIcons::trayIconsOnLightAndDarkPanels()
{
    // The three menu-bar states: two drawn in the accent and the error state in a red.
    const QColor accent(0xFF, 0xCC, 0x00);
    const QColor danger(0xC5, 0x1B, 0x31);
    const QList<std::pair<QString, QColor>> states{{QStringLiteral("mic"), accent},
                                                   {QStringLiteral("waveform"), accent},
                                                   {QStringLiteral("exclamationmark.circle.fill"), danger}};
    // A light and a dark grey panel; both are achromatic, so QColor::hslHue returns -1 for them.
    const QList<QColor> panels{QColor(0xF2, 0xF2, 0xF2), QColor(0x24, 0x24, 0x24)};
    // Canvas of 336 by 112: three states, each taking a 112-pixel column that holds a 22 and a 44
    // pixel icon, across two 56-pixel panel rows.
    QImage picture(3 * 2 * 56, 2 * 56, QImage::Format_ARGB32);
    QPainter painter(&picture);
    for (int row = 0; row < panels.size(); ++row) {
        painter.fillRect(0, row * 56, picture.width(), 56, panels.at(row));
        for (int column = 0; column < states.size(); ++column) {
            const QIcon icon = TLOIconShapes::trayIcon(states.at(column).first, states.at(column).second);
            for (const int side : {22, 44}) {
                const QImage image = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
                // The small icon starts 8 pixels into the column and the large one 50. Column 2's
                // large icon therefore spans x 274 to 317, inside the 336 width.
                const int x = column * 112 + (side == 22 ? 8 : 50);
                // Centres the icon vertically in its row: (56-22)/2 = 17 and (56-44)/2 = 6.
                const int y = row * 56 + (56 - side) / 2;
                painter.drawImage(x, y, image);
                // Contrast: enough of the symbol stands apart from the panel.
                int distinct = 0;
                for (int py = 0; py < side; ++py) {
                    for (int px = 0; px < side; ++px) {
                        const QColor pixel = image.pixelColor(px, py);
                        // Only nearly opaque pixels count, so faint antialiased edges that take on
                        // the panel's colour after blending are left out.
                        if (pixel.alpha() < 200)
                            continue;
                        const QColor panel = panels.at(row);
                        // A pixel counts if its lightness is more than 60 away from the panel's,
                        // or its hue is more than 20 away. Because the panels' hue is -1, a yellow
                        // pixel near hue 48 passes on hue alone. A dark halo pixel on the dark
                        // panel must differ by lightness.
                        if (std::abs(pixel.lightness() - panel.lightness()) > 60 ||
                            std::abs(pixel.hslHue() - panel.hslHue()) > 20)
                            ++distinct;
                    }
                }
                // The floor is a twelfth of the square: more than 40 pixels at 22, more than 161
                // at 44.
                QVERIFY2(distinct > side * side / 12, qPrintable(QStringLiteral("%1 at %2 on panel %3: %4")
                                                                     .arg(states.at(column).first)
                                                                     .arg(side)
                                                                     .arg(row)
                                                                     .arg(distinct)));
            }
        }
    }
    // The painter must be ended before the image is saved, or the picture may not be complete.
    painter.end();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tray-icons.png"));
    QVERIFY(picture.save(path));
    qInfo("tray icons picture: %s", qPrintable(path));
}

// Lays every name out as an 8-column grid of 40-pixel cells, grabs the window and checks each cell
// for yellow.
void TestIcons::qmlDrawsEveryName()
{
    // Every name, drawn by TLOIcon in yellow on black, one 40-pixel cell each.
    QQuickView view;
    // qrc:/qt/qml is where qt_add_qml_module places module files, so the Tavrine imports resolve
    // from the resources.
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setColor(Qt::black);
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        import Tavrine.Components
        Grid {
            property alias names: repeater.model
            columns: 8
            Repeater {
                id: repeater
                delegate: Item {
                    required property string modelData
                    width: 40; height: 40
                    TLOIcon { x: 4; y: 4; name: parent.modelData; size: 32; color: "#FFFF00" }
                }
            }
        }
    )",
                      QUrl());
    // The scoped pointer owns the grid; setParentItem below makes it a visual child only, not a
    // QObject child.
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *grid = qobject_cast<QQuickItem *>(object.get());
    const QStringList names = TLOIconShapes::names();
    // Setting the alias after creation fills the Repeater, creating one cell per name.
    grid->setProperty("names", names);
    grid->setParentItem(view.contentItem());
    // 320 is 8 columns of 40; the rows round up, so 17 names give (17+7)/8 = 3 rows, 120 pixels
    // high.
    view.resize(320, 40 * ((names.size() + 7) / 8));
    view.show();
    // Grabbing before the window is exposed could return an empty image.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.grabWindow();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("icon-set.png"));
    QVERIFY(image.save(path));
    qInfo("icon set picture: %s", qPrintable(path));
    for (int i = 0; i < names.size(); ++i) {
        // Name i sits in column i%8 and row i/8: index 9 is the cell at (40, 40).
        const QRect cell((i % 8) * 40, (i / 8) * 40, 40, 40);
        int yellow = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Strong red and green with little blue is the yellow the icons were drawn in; dim
                // antialiased edges over the black ground fall below these limits.
                if (pixel.red() > 128 && pixel.green() > 128 && pixel.blue() < 100)
                    ++yellow;
            }
        }
        // The thinnest shapes (a chevron) cover about a tenth of the cell.
        QVERIFY2(yellow > 60, qPrintable(QStringLiteral("%1: %2").arg(names.at(i)).arg(yellow)));
    }
}

void TestIcons::unknownNameDrawsNothing()
{
    // Each ignoreMessage absorbs one matching warning, and an expected warning that never arrives
    // fails the test. That is why the C++ lookup and the QML creation each register their own
    // expectation just before the call that warns.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No icon shape for.*no\\.such\\.symbol")));
    QVERIFY(TLOIconShapes::trayIcon(QStringLiteral("no.such.symbol"), Qt::yellow).isNull());

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // No size is given; only the unknown name matters here.
    component.setData("import Tavrine.Components\nTLOIcon { name: \"no.such.symbol\"; color: \"yellow\" }", QUrl());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No icon shape for.*no\\.such\\.symbol")));
    QScopedPointer<QObject> icon(component.create());
    QVERIFY2(icon, qPrintable(component.errorString()));
    // The QML item reports the name as unknown and keeps its child shape, found by object name,
    // hidden.
    QCOMPARE(icon->property("known").toBool(), false);
    auto *shape = icon->findChild<QQuickItem *>(QStringLiteral("iconShape"));
    QVERIFY(shape);
    QVERIFY(!shape->isVisible());
}

} // namespace tavrine::test

QTEST_MAIN(tavrine::test::TestIcons)
#include "tst_icons.moc"

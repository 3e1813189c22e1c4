#include "Theme/FontRegistry.h"
#include "Theme/ThemeToken.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(TavrineThemePlugin)
Q_IMPORT_QML_PLUGIN(TavrineComponentsPlugin)

using namespace tavrine;

namespace tavrine::test {

// Renders the test-only components page (pages/ComponentsPage.qml) with the day picker's list
// open, a row hovered and a row focused, then again with the sheet open, into
// components-page.png and components-sheet.png beside this test, for people to look at; and
// checks the few things a picture shows at once (dark lists, a dimmed window behind a sheet).
class TestComponentsPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rendersEveryComponent();
    void rendersTheSheet();

private:
    [[nodiscard]] QObject *part(const char *name) const;
    [[nodiscard]] QString save(const QImage &image, const QString &fileName) const;

    std::unique_ptr<QQuickView> m_view;
};

void TestComponentsPage::initTestCase()
{
    QCOMPARE(FontRegistry::registerBundledFonts(), QStringList());
    m_view = std::make_unique<QQuickView>();
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setSource(QUrl::fromLocalFile(QStringLiteral(COMPONENTS_PAGE)));
    QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(QDebug::toString(m_view->errors())));
    const QQuickItem *root = m_view->rootObject();
    m_view->resize(int(root->implicitWidth()), int(root->implicitHeight()));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

QObject *TestComponentsPage::part(const char *name) const
{
    return m_view->rootObject()->property(name).value<QObject *>();
}

QString TestComponentsPage::save(const QImage &image, const QString &fileName) const
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    if (!image.save(path))
        return {};
    qInfo("components picture: %s", qPrintable(path));
    return path;
}

void TestComponentsPage::rendersEveryComponent()
{
    auto *hovered = qobject_cast<QQuickItem *>(part("hoveredRow"));
    auto *focused = qobject_cast<QQuickItem *>(part("focusedRow"));
    QVERIFY(hovered && focused);
    QTest::mouseMove(m_view.get(), hovered->mapToScene(QPointF(hovered->width() / 2, hovered->height() / 2)).toPoint());
    QTRY_VERIFY(hovered->property("hovered").toBool());
    focused->forceActiveFocus(Qt::TabFocusReason);

    QObject *popup = part("dayPicker")->property("popup").value<QObject *>();
    QVERIFY(popup);
    QMetaObject::invokeMethod(popup, "open");
    QTRY_VERIFY(popup->property("opened").toBool());

    const QImage image = m_view->grabWindow();
    QVERIFY(!save(image, QStringLiteral("components-page.png")).isEmpty());

    // The open list is dark: its middle shows the surface colour, not a stock light list.
    auto *list = popup->property("contentItem").value<QQuickItem *>();
    QVERIFY(list);
    const QPointF inside = list->mapToScene(QPointF(list->width() - 6, list->height() / 2));
    QVERIFY(image.rect().contains(inside.toPoint()));
    QCOMPARE(image.pixelColor(inside.toPoint()), color(ThemeToken::surface));

    QMetaObject::invokeMethod(popup, "close");
    QTRY_VERIFY(!popup->property("visible").toBool());
}

void TestComponentsPage::rendersTheSheet()
{
    QObject *sheet = part("sheet");
    QVERIFY(sheet);
    QMetaObject::invokeMethod(sheet, "open");
    QTRY_VERIFY(sheet->property("opened").toBool());
    const QImage image = m_view->grabWindow();
    QVERIFY(!save(image, QStringLiteral("components-sheet.png")).isEmpty());

    // The window behind is dimmed: its background is darker than the bg token at a corner.
    const QColor corner = image.pixelColor(2, 2);
    QVERIFY2(corner.lightness() < color(ThemeToken::bg).lightness(), qPrintable(corner.name()));
    // The sheet itself has the window's background colour in its padding.
    const int x = int(sheet->property("x").toReal()) + 8;
    const int y = int(sheet->property("y").toReal()) + 200;
    QCOMPARE(image.pixelColor(x, y), color(ThemeToken::bg));
    QMetaObject::invokeMethod(sheet, "close");
}

} // namespace tavrine::test

QTEST_MAIN(tavrine::test::TestComponentsPage)
#include "tst_componentspage.moc"

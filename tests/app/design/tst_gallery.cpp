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

// Renders the theme gallery offscreen as the application shows it, keeps the picture in the
// build tree (theme-gallery.png beside this test) and checks what it shows.
class TestGallery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rendersTheDesignSystem();

private:
    [[nodiscard]] QPoint centreOf(const QString &objectName, const QString &childName = {}) const;

    std::unique_ptr<QQuickView> m_view;
};

void TestGallery::initTestCase()
{
    QCOMPARE(FontRegistry::registerBundledFonts(), QStringList());
    m_view = std::make_unique<QQuickView>();
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tavrine/Components/ThemeGalleryView.qml")));
    QVERIFY2(m_view->status() == QQuickView::Ready, qPrintable(QDebug::toString(m_view->errors())));
    // Tall enough for the whole content, so the picture shows every part of the gallery.
    m_view->resize(760, 1010);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

namespace {

// Items made by a Repeater are children of their visual parent only, so search the item tree.
QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace

QPoint TestGallery::centreOf(const QString &objectName, const QString &childName) const
{
    QQuickItem *item = findItem(m_view->rootObject(), objectName);
    if (item && !childName.isEmpty())
        item = findItem(item, childName);
    if (!item)
        return {-1, -1};
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void TestGallery::rendersTheDesignSystem()
{
    const QImage image = m_view->grabWindow();
    QVERIFY(!image.isNull());
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("theme-gallery.png"));
    QVERIFY(image.save(path));
    qInfo("gallery picture: %s", qPrintable(path));

    // The background token fills the window, the margin included.
    QCOMPARE(image.pixelColor(2, 2), color(ThemeToken::bg));
    QCOMPARE(image.pixelColor(image.width() - 3, image.height() - 3), color(ThemeToken::bg));

    // Swatches carry their token's colour.
    for (const ThemeToken token : {ThemeToken::accent, ThemeToken::danger, ThemeToken::textMuted}) {
        const QPoint centre = centreOf(QStringLiteral("swatch.") + rawValue(token), QStringLiteral("swatchColor"));
        QVERIFY2(image.rect().contains(centre), rawValue(token).data());
        QCOMPARE(image.pixelColor(centre), color(token));
    }

    // The primary button is yellow, and the brand title is drawn (some of its pixels are text).
    const QPoint buttonCentre = centreOf(QStringLiteral("galleryPrimaryButton"), QStringLiteral("buttonBody"));
    QVERIFY(image.rect().contains(buttonCentre));
    QCOMPARE(image.pixelColor(buttonCentre.x(), buttonCentre.y() - 12), color(ThemeToken::accent));

    QQuickItem *title = findItem(m_view->rootObject(), QStringLiteral("tlo.brand.title"));
    QVERIFY(title);
    const QRect titleRect = title->mapRectToScene(QRectF(0, 0, title->width(), title->height())).toRect();
    int light = 0;
    for (int y = titleRect.top(); y <= titleRect.bottom(); ++y) {
        for (int x = titleRect.left(); x <= titleRect.right(); ++x) {
            if (image.pixelColor(x, y).lightness() > 200)
                ++light;
        }
    }
    QVERIFY2(light > 100, qPrintable(QString::number(light)));
}

} // namespace tavrine::test

QTEST_MAIN(tavrine::test::TestGallery)
#include "tst_gallery.moc"

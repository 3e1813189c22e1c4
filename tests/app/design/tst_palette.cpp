/*
 * Checks that darkPalette fills the colour roles stock controls paint with from the theme tokens,
 * for both active and inactive groups. The disabled group keeps the muted text colour but at low
 * opacity, with the window background unchanged. applyDarkPalette must install the palette on the
 * whole application. Roles and tokens travel through the data table as ints, which QTest columns
 * accept without registering the enums as meta types.
 */
#include "Theme/DarkPalette.h"
#include "Theme/ThemeToken.h"

#include <QGuiApplication>
#include <QtTest>

using namespace tavrine;

namespace tavrine::test {

// The palette for stock controls: every role a stock control paints with comes from a token,
// and applying it reaches the application.
class TestPalette : public QObject {
    Q_OBJECT

private slots:
    void rolesComeFromTheTokens_data();
    void rolesComeFromTheTokens();
    void disabledTextIsDimmed();
    void appliesToTheApplication();
};

// Some tokens serve several roles: bg for Window and Base, text for three text roles, surface for
// Button and ToolTipBase, accent for Highlight and Link.
void TestPalette::rolesComeFromTheTokens_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("token");
    QTest::newRow("window") << int(QPalette::Window) << int(ThemeToken::bg);
    QTest::newRow("window text") << int(QPalette::WindowText) << int(ThemeToken::text);
    QTest::newRow("base") << int(QPalette::Base) << int(ThemeToken::bg);
    QTest::newRow("text") << int(QPalette::Text) << int(ThemeToken::text);
    QTest::newRow("button") << int(QPalette::Button) << int(ThemeToken::surface);
    QTest::newRow("button text") << int(QPalette::ButtonText) << int(ThemeToken::text);
    QTest::newRow("highlight") << int(QPalette::Highlight) << int(ThemeToken::accent);
    QTest::newRow("highlighted text") << int(QPalette::HighlightedText) << int(ThemeToken::onAccent);
    QTest::newRow("placeholder") << int(QPalette::PlaceholderText) << int(ThemeToken::textMuted);
    QTest::newRow("tool tip") << int(QPalette::ToolTipBase) << int(ThemeToken::surface);
    QTest::newRow("link") << int(QPalette::Link) << int(ThemeToken::accent);
}

void TestPalette::rolesComeFromTheTokens()
{
    QFETCH(int, role);
    QFETCH(int, token);
    const QPalette palette = darkPalette();
    // Active and inactive windows look alike; the disabled group is checked apart in
    // disabledTextIsDimmed.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        QCOMPARE(palette.color(group, QPalette::ColorRole(role)), color(ThemeToken(token)));
}

void TestPalette::disabledTextIsDimmed()
{
    const QPalette palette = darkPalette();
    const QColor text = palette.color(QPalette::Disabled, QPalette::Text);
    // The RGB matches textMuted while alpha is below one half, so disabled text is dimmed by
    // transparency, not by a different colour.
    QCOMPARE(text.rgb(), color(ThemeToken::textMuted).rgb());
    QVERIFY(text.alphaF() < 0.5);
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Window), color(ThemeToken::bg));
}

void TestPalette::appliesToTheApplication()
{
    // Changes the process-wide palette; the checks read it back through QGuiApplication rather
    // than from darkPalette.
    applyDarkPalette();
    QCOMPARE(QGuiApplication::palette().color(QPalette::Window), color(ThemeToken::bg));
    QCOMPARE(QGuiApplication::palette().color(QPalette::Highlight), color(ThemeToken::accent));
}

} // namespace tavrine::test

QTEST_MAIN(tavrine::test::TestPalette)
#include "tst_palette.moc"

/*
 * Checks the theme token tables. themeToken(name) must match names exactly and round-trip every
 * token. RGB must split a 24-bit hex value into 0..1 components and an opaque QColor, ignoring
 * higher bits. TLOColor's tokens() list, as QML sees it, must follow declaration order with name,
 * hex and colour per entry. No GUI is needed, so the test runs headless.
 */
#include "Theme/TLOColor.h"
#include "Theme/ThemeToken.h"

#include <QtTest>

using namespace tavrine;

namespace tavrine::test {

class TestTokens : public QObject {
    Q_OBJECT

private slots:
    void lookupByName_data();
    void lookupByName();
    void everyNameTurnsBackIntoItsToken();
    void components_data();
    void components();
    void qmlListKeepsDeclarationOrder();
};

void TestTokens::lookupByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected"); // -1: no token

    // The first and last tokens exercise both ends of the lookup as well as one from the middle.
    QTest::newRow("exact") << QStringLiteral("controlBorder") << int(ThemeToken::controlBorder);
    QTest::newRow("first") << QStringLiteral("bg") << int(ThemeToken::bg);
    QTest::newRow("last") << QStringLiteral("onAccent") << int(ThemeToken::onAccent);
    // Lookup is case-sensitive and needs the whole string: no case folding, no prefix match, no
    // trimming, and the empty string finds nothing.
    QTest::newRow("other letter case") << QStringLiteral("ControlBorder") << -1;
    QTest::newRow("all lower case") << QStringLiteral("controlborder") << -1;
    QTest::newRow("prefix") << QStringLiteral("accentD") << -1;
    QTest::newRow("trailing blank") << QStringLiteral("accent ") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestTokens::lookupByName()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    const auto token = themeToken(name);
    // Maps a missing token to -1 so the result can be compared with the expected column.
    QCOMPARE(token ? int(*token) : -1, expected);
}

void TestTokens::everyNameTurnsBackIntoItsToken()
{
    // Every token in allThemeTokens must come back from its own raw name, so names stay unique and
    // spelled as the lookup expects.
    for (const ThemeToken token : allThemeTokens) {
        const auto back = themeToken(QString(rawValue(token)));
        QVERIFY2(back && *back == token, rawValue(token).data());
    }
}

void TestTokens::components_data()
{
    QTest::addColumn<quint32>("hex");
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::addColumn<QColor>("color");

    QTest::newRow("accent") << hex(ThemeToken::accent) << 1.0 << 0.8 << 0.0 << QColor(0xFF, 0xCC, 0x00);
    QTest::newRow("onAccent") << hex(ThemeToken::onAccent) << 0.0 << 0.0 << 0.0 << QColor(0, 0, 0);
    QTest::newRow("text") << hex(ThemeToken::text) << 1.0 << 1.0 << 1.0 << QColor(0xFF, 0xFF, 0xFF);
    // Only the low 24 bits are read: 0xAB0F0F0F gives 0x0F, that is 15/255, for each channel.
    QTest::newRow("bits above 24 ignored")
        << quint32(0xAB0F0F0Fu) << 15 / 255.0 << 15 / 255.0 << 15 / 255.0 << QColor(0x0F, 0x0F, 0x0F);
    // With only high bits set, the colour is black and still fully opaque.
    QTest::newRow("all high bits") << quint32(0xFF000000u) << 0.0 << 0.0 << 0.0 << QColor(0, 0, 0);
}

void TestTokens::components()
{
    QFETCH(quint32, hex);
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    QFETCH(QColor, color);
    const RGB rgb{hex};
    // Exact: 0xCC / 255 is exactly 0.8 in the same arithmetic.
    QCOMPARE(rgb.red(), red);
    QCOMPARE(rgb.green(), green);
    QCOMPARE(rgb.blue(), blue);
    QCOMPARE(rgb.color(), color);
    // Alpha is always 1, whatever the top byte held.
    QCOMPARE(rgb.color().alphaF(), 1.0f);
}

void TestTokens::qmlListKeepsDeclarationOrder()
{
    // The QML list must follow this declaration order, all ten tokens.
    const QStringList expectedNames{
        QStringLiteral("bg"),     QStringLiteral("surface"),
        QStringLiteral("border"), QStringLiteral("controlBorder"),
        QStringLiteral("text"),   QStringLiteral("textMuted"),
        QStringLiteral("accent"), QStringLiteral("accentDeep"),
        QStringLiteral("danger"), QStringLiteral("onAccent"),
    };
    const QVariantList tokens = TLOColor().tokens();
    QCOMPARE(tokens.size(), expectedNames.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QVariantMap entry = tokens.at(i).toMap();
        QCOMPARE(entry.value(QStringLiteral("name")).toString(), expectedNames.at(i));
        const auto token = themeToken(expectedNames.at(i));
        QVERIFY(token);
        // Each entry's hex and colour must equal what hex() and color() give for the token named
        // in the entry.
        QCOMPARE(entry.value(QStringLiteral("hex")).toUInt(), hex(*token));
        QCOMPARE(entry.value(QStringLiteral("color")).value<QColor>(), color(*token));
    }
    // Pins the first entry's value literally, so a change to bg's colour shows up here as well as
    // in the token table.
    QCOMPARE(tokens.first().toMap().value(QStringLiteral("hex")).toUInt(), 0x0F0F0Fu);
}

} // namespace tavrine::test

QTEST_GUILESS_MAIN(tavrine::test::TestTokens)
#include "tst_tokens.moc"

/*
 * Checks normalizeHeading, which turns a typed heading into upper case, folds white space, drops
 * zero-width characters, composes accents and cuts a trailing marker, or else refuses it with a
 * TitleError. The normalising rows pair an input with the expected text. The refusing rows pair an
 * input with the error and also fix which error wins when several apply. The ICU default locale is
 * set to Turkish first, so any case mapping or marker match that followed the default locale would
 * show up as wrong letters.
 */
#include "Text/TitleNormalizer.h"

#include <QtTest>

#include <unicode/locid.h>

using namespace tavrine;
using namespace Qt::Literals::StringLiterals;

// Lets TitleError serve as a column type in refuses_data and be read back with QFETCH.
Q_DECLARE_METATYPE(tavrine::TitleError)

class TitleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void normalizes_data();
    void normalizes();
    void refuses_data();
    void refuses();
};

namespace {

QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

// An unpaired surrogate cannot be written in a literal.
QString withLoneSurrogate(char16_t unit)
{
    return QStringLiteral("Pa") + QChar(unit) + QStringLiteral("z");
}

} // namespace

void TitleTest::initTestCase()
{
    // Upper-casing and marker matching must not follow the process's locale: in Turkish, "i"
    // would become "İ".
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    QVERIFY(U_SUCCESS(status));
}

void TitleTest::normalizes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << u"A paciência"_s << u"A PACIÊNCIA"_s;
    QTest::newRow("locale-independent upper case") << u"igreja viva"_s << u"IGREJA VIVA"_s;

    // White space folds into single spaces and vanishes at the ends.
    QTest::newRow("no-break space beside a space") << u"a\u00A0 b"_s << u"A B"_s;
    QTest::newRow("ends and inner runs") << u" \t a \n\n b\r\n"_s << u"A B"_s;
    // U+001F counts as white space and folds like a space.
    QTest::newRow("unit separator between words") << u"a\u001Fb"_s << u"A B"_s;
    QTest::newRow("line separator and ideographic space") << u"a\u2028b\u3000c"_s << u"A B C"_s;

    // Zero-width characters are dropped silently, even inside words.
    QTest::newRow("zero width space in a word") << u"Pa\u200Bz"_s << u"PAZ"_s;
    QTest::newRow("word joiner and byte order mark") << u"\uFEFFPa\u2060z"_s << u"PAZ"_s;
    // The joiners go but the emoji stay, so the family sequence falls apart into three separate
    // emoji.
    QTest::newRow("zero-width joiner inside an emoji sequence")
        << u"Família \U0001F468\u200D\U0001F469\u200D\U0001F467"_s << u"FAMÍLIA \U0001F468\U0001F469\U0001F467"_s;

    // The variation selector U+FE0F and the skin-tone modifier are kept, unlike the zero-width
    // characters above.
    QTest::newRow("emoji, skin tone and variation selector")
        << u"Fé \u2764\uFE0F \U0001F64F\U0001F3FD"_s << u"FÉ \u2764\uFE0F \U0001F64F\U0001F3FD"_s;
    QTest::newRow("decomposed accent composes") << u"A\u0301gua viva"_s << u"ÁGUA VIVA"_s;
    // Q with an acute has no precomposed form, so the mark stays as a separate code point after
    // upper-casing.
    QTest::newRow("combining mark without a composed form") << u"q\u0301"_s << u"Q\u0301"_s;
    // Upper-casing can lengthen the text: one ß becomes two letters, which matters for the length
    // limit below.
    QTest::newRow("sharp s becomes two letters") << u"Straße"_s << u"STRASSE"_s;

    // The marker " - tavrine" and everything after it are cut.
    QTest::newRow("marker with hyphen") << u"A paciência - Tavrine"_s << u"A PACIÊNCIA"_s;
    QTest::newRow("marker with en dash") << u"A paciência – tavrine"_s << u"A PACIÊNCIA"_s;
    // The space after the dash is optional, and the marker word matches in any case.
    QTest::newRow("marker with em dash, no space after") << u"A paciência —TAVRINE"_s << u"A PACIÊNCIA"_s;
    QTest::newRow("words after the marker") << u"A paciência - Tavrine de domingo"_s << u"A PACIÊNCIA"_s;
    // Punctuation may follow the marker word, but letters, digits and the low line may not, as the
    // look-alike rows show.
    QTest::newRow("full stop after the marker") << u"A paciência - Tavrine."_s << u"A PACIÊNCIA"_s;
    QTest::newRow("exclamation after the marker") << u"A paciência - Tavrine!"_s << u"A PACIÊNCIA"_s;
    QTest::newRow("dotted capital I") << u"Paz - TAVR\u0130NE"_s << u"PAZ"_s;
    QTest::newRow("dotless small i") << u"Paz - tavr\u0131ne"_s << u"PAZ"_s;
    // Only the text before the first marker is kept, so a later marker changes nothing.
    QTest::newRow("first marker decides") << u"X - Tavrine - Y - Tavrine"_s << u"X"_s;
    // Any white space before the dash will do, including a no-break space.
    QTest::newRow("no-break space before the dash") << u"Paz\u00A0- Tavrine"_s << u"PAZ"_s;

    // Look-alikes of the marker stay.
    QTest::newRow("no space before the dash") << u"A paciência- Tavrine"_s << u"A PACIÊNCIA- TAVRINE"_s;
    QTest::newRow("plural") << u"A paciência - Tavrines"_s << u"A PACIÊNCIA - TAVRINES"_s;
    QTest::newRow("digit after the word") << u"A paciência - Tavrine2"_s << u"A PACIÊNCIA - TAVRINE2"_s;
    QTest::newRow("low line after the word") << u"A paciência - Tavrine_x"_s << u"A PACIÊNCIA - TAVRINE_X"_s;
    QTest::newRow("superscript digit after the word") << u"Paz - Tavrine\u00B2"_s << u"PAZ - TAVRINE\u00B2"_s;
    QTest::newRow("marker word alone") << u"Tavrine"_s << u"TAVRINE"_s;
    // A dash at the very start has no white space before it, so it is not the marker.
    QTest::newRow("dash at the start") << u"- Tavrine"_s << u"- TAVRINE"_s;
    // U+2212 MINUS SIGN is not among the accepted dashes, which are the hyphen, en dash and em
    // dash above.
    QTest::newRow("other dash") << u"Paz \u2212 Tavrine"_s << u"PAZ \u2212 TAVRINE"_s;

    // The limit is 240 scalars of the upper-cased text.
    QTest::newRow("240 letters") << repeated(u"a"_s, 240) << repeated(u"A"_s, 240);
    // The leading white space vanishes and each inner run becomes one space. That gives 120
    // letters and 119 spaces, 239 scalars, under the limit.
    QTest::newRow("white-space runs count as one space")
        << u" \t"_s + repeated(u"a\t \n"_s, 120) << repeated(u"A "_s, 119) + u"A"_s;
    // 239 letters plus e with a combining acute are 241 scalars as typed but 240 after
    // composition, which is still allowed.
    QTest::newRow("decomposed letter counts once")
        << repeated(u"a"_s, 239) + u"e\u0301"_s << repeated(u"A"_s, 239) + u"É"_s;
    // Each emoji is two UTF-16 units but one scalar, so 240 emoji pass although the string holds
    // 480 units.
    QTest::newRow("240 emoji") << repeated(u"\U0001F64F"_s, 240) << repeated(u"\U0001F64F"_s, 240);
    // 245 scalars as typed become 235 once the ten-scalar marker is cut, so the cut comes before
    // the length check.
    QTest::newRow("marker cut before counting") << repeated(u"a"_s, 235) + u" - Tavrine"_s << repeated(u"A"_s, 235);
}

void TitleTest::normalizes()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const Result<QString, TitleError> result = normalizeHeading(typed);
    // The error text is built only when the result failed, so error() is never asked of a success.
    QVERIFY2(result.ok(), result.ok() ? "" : qPrintable(message(result.error())));
    QCOMPARE(result.value(), expected);
}

void TitleTest::refuses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TitleError>("error");

    // Emptiness is judged after white space and zero-width characters are removed, so input made
    // only of them is refused as empty.
    QTest::newRow("nothing") << QString() << TitleError::empty;
    QTest::newRow("only white space") << u" \t\r\n\u00A0\u3000"_s << TitleError::empty;
    QTest::newRow("only zero-width spaces") << u"\u200B\u200B"_s << TitleError::empty;
    QTest::newRow("white space and zero-width characters") << u" \u200B\t\uFEFF "_s << TitleError::empty;

    // The soft hyphen and the left-to-right mark are invisible like U+200B, yet they are refused
    // rather than dropped.
    QTest::newRow("soft hyphen") << u"pa\u00ADz"_s << TitleError::invalidCharacters;
    QTest::newRow("left-to-right mark") << u"\u200Epaz"_s << TitleError::invalidCharacters;
    QTest::newRow("private use") << u"paz\uE000"_s << TitleError::invalidCharacters;
    QTest::newRow("bell") << u"pa\u0007z"_s << TitleError::invalidCharacters;
    // A control is refused unless it counts as white space, as U+001F did above.
    QTest::newRow("C1 control that is not white space") << u"pa\u0080z"_s << TitleError::invalidCharacters;
    QTest::newRow("unassigned") << u"pa\u0378z"_s << TitleError::invalidCharacters;
    QTest::newRow("noncharacter") << u"paz\uFFFF"_s << TitleError::invalidCharacters;
    QTest::newRow("lone high surrogate") << withLoneSurrogate(0xD800) << TitleError::invalidCharacters;
    QTest::newRow("lone low surrogate") << withLoneSurrogate(0xDC00) << TitleError::invalidCharacters;
    // With 300 letters and a bell, the character check wins, so the error is invalidCharacters
    // rather than tooLong.
    QTest::newRow("invalid beats too long") << repeated(u"a"_s, 300) + u"\u0007"_s << TitleError::invalidCharacters;
    // The soft hyphen before the marker still refuses the text, so characters are checked before
    // the marker is cut.
    QTest::newRow("invalid beats the marker") << u"Paz\u00AD - Tavrine"_s << TitleError::invalidCharacters;

    QTest::newRow("241 letters") << repeated(u"a"_s, 241) << TitleError::tooLong;
    // 239 letters plus ß upper-case to 239 + 2 = 241 scalars, one over, so the limit is applied
    // after upper-casing.
    QTest::newRow("sharp s makes 240 into 241") << repeated(u"a"_s, 239) + u"ß"_s << TitleError::tooLong;
    QTest::newRow("241 emoji") << repeated(u"\U0001F64F"_s, 241) << TitleError::tooLong;
    // 241 letters remain after the marker is cut, which is still over 240.
    QTest::newRow("marker does not rescue what stays too long")
        << repeated(u"a"_s, 241) + u" - Tavrine"_s << TitleError::tooLong;
}

void TitleTest::refuses()
{
    QFETCH(QString, typed);
    QFETCH(TitleError, error);
    const Result<QString, TitleError> result = normalizeHeading(typed);
    // The message shows what was accepted, so a row that wrongly passes reports the normalised
    // text.
    QVERIFY2(!result.ok(), qPrintable(u"accepted as "_s + (result.ok() ? result.value() : QString())));
    QCOMPARE(result.error(), error);
}

QTEST_GUILESS_MAIN(TitleTest)
#include "tst_title.moc"

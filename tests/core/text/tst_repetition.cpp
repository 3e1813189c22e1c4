/*
 * Checks RepetitionGuard::collapse, which finds four or more back-to-back copies of a word
 * sequence, keeps only the first copy, and reports each collapsed phrase with the number of copies
 * it replaced. The collapsing rows give an input, the text expected back and, in order, each
 * loop's phrase and count. The keeping rows give texts that must come back unchanged with nothing
 * reported. Together the rows fix where a loop starts and ends, how words are compared and which
 * white space survives.
 */
#include "Text/RepetitionGuard.h"

#include <QtTest>

#include <unicode/locid.h>

using namespace tavrine;
using namespace Qt::Literals::StringLiterals;

class RepetitionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void collapsesLoops_data();
    void collapsesLoops();
    void keepsText_data();
    void keepsText();
};

namespace {

// `phrase` written `times` times, each copy followed by `separator` except the last.
QString copies(const QString &phrase, int times, const QString &separator = u" "_s)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list.append(phrase);
    // With times 0 the list is empty and join gives an empty string.
    return list.join(separator);
}

// `count` different words: "palavra1 palavra2 ...".
QString distinctWords(int count)
{
    QStringList words;
    // The numbers make every word different, so the only loop the text can hold is a repeat of the
    // whole list.
    for (int i = 1; i <= count; ++i)
        words.append(u"palavra"_s + QString::number(i));
    return words.join(u' ');
}

} // namespace

void RepetitionTest::initTestCase()
{
    // Word comparison must not follow the process's locale: in Turkish, "I" lower-cases to "ı".
    UErrorCode status = U_ZERO_ERROR;
    // The default is set for the whole process before any row runs, so every later collapse call
    // sees Turkish. A comparison that leaned on the default locale would then fail the mixed-case
    // row.
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    QVERIFY(U_SUCCESS(status));
}

void RepetitionTest::collapsesLoops_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QList<int>>("times");

    const QString phrase = u"Deus é fiel para sempre"_s;
    // Twenty words in four copies: the phrase is the whole five-word sentence, and the text
    // shrinks to its first copy.
    QTest::newRow("five words four times") << copies(phrase, 4) << phrase << QStringList{phrase} << QList<int>{4};
    // Forty copies of one word come back as five. The phrase is five words long and counted 8
    // times, since 8 × 5 = 40, so a one-word repeat is grouped into a five-word phrase.
    QTest::newRow("one word forty times")
        << copies(u"amém"_s, 40) << copies(u"amém"_s, 5) << QStringList{copies(u"amém"_s, 5)} << QList<int>{8};
    // Forty words: the expected phrase is two copies of the sentence, eight words long, counted 5
    // times (5 × 8 = 40). A four-word repeat is grouped into a longer phrase as well.
    QTest::newRow("four words ten times become eight words")
        << copies(u"Deus é muito bom"_s, 10) << copies(u"Deus é muito bom"_s, 2)
        << QStringList{copies(u"Deus é muito bom"_s, 2)} << QList<int>{5};
    // Two words forty times: six words is the shortest length with four whole copies; the
    // four words after the sixth copy are not a loop of their own.
    QTest::newRow("shortest phrase wins, leftover words stay")
        << copies(u"sim não"_s, 20) << copies(u"sim não"_s, 5) << QStringList{copies(u"sim não"_s, 3)} << QList<int>{6};
    // Forty distinct words in four copies still collapse, while the keeping row with forty-one
    // expects nothing. The two rows together put the longest phrase at forty words.
    QTest::newRow("forty different words four times")
        << copies(distinctWords(40), 4) << distinctWords(40) << QStringList{distinctWords(40)} << QList<int>{4};

    // Words match whatever their case and the punctuation around them. Yet the output and the
    // reported phrase keep the first copy exactly as written, full stop included, followed by the
    // text after the last copy.
    QTest::newRow("copies differ in case and punctuation, first copy's writing survives")
        << u"Igreja viva de Deus sempre. IGREJA VIVA DE DEUS SEMPRE igreja, viva de deus sempre! "
           u"Igreja viva de Deus, sempre Amém"_s
        << u"Igreja viva de Deus sempre. Amém"_s << QStringList{u"Igreja viva de Deus sempre."_s} << QList<int>{4};
    // The first copy keeps its inner line break and the copies' double breaks go. The single break
    // after the fourth copy stays before "Amém", while the reported phrase has its break turned
    // into a space.
    QTest::newRow("line breaks: own inner breaks, then the break after the last copy")
        << copies(u"Glória a Deus\nnas alturas"_s, 4, u"\n\n"_s) + u"\nAmém"_s << u"Glória a Deus\nnas alturas\nAmém"_s
        << QStringList{u"Glória a Deus nas alturas"_s} << QList<int>{4};
    // The first copy keeps its no-break space, but the reported phrase joins its words with plain
    // spaces.
    QTest::newRow("no-break spaces and ideographic spaces separate words")
        << u"Deus\u00A0é fiel para sempre Deus é\u3000fiel para sempre "_s + copies(phrase, 2)
        << u"Deus\u00A0é fiel para sempre"_s << QStringList{phrase} << QList<int>{4};
    // An acute accent written right after a space attaches to that space, so the second copy's
    // last word still reads "sempre" and all four copies match.
    QTest::newRow("combining mark after a space belongs to the space")
        << u"Deus é fiel para sempre Deus é fiel para \u0301sempre "_s + copies(phrase, 2) << phrase
        << QStringList{phrase} << QList<int>{4};
    // Each loop collapses on its own and is reported in text order. The leading spaces, the words
    // between the loops and the closing " fim.\n" pass through. Twenty "amém" make four five-word
    // copies, so five words remain.
    QTest::newRow("two loops inside text, leading spaces kept")
        << u"  Irmãos, hoje "_s + copies(u"vamos orar juntos agora mesmo"_s, 5) + u" e depois "_s +
               copies(u"amém"_s, 20) + u" fim.\n"_s
        << u"  Irmãos, hoje vamos orar juntos agora mesmo e depois amém amém amém amém amém fim.\n"_s
        << QStringList{u"vamos orar juntos agora mesmo"_s, copies(u"amém"_s, 5)} << QList<int>{5, 4};
}

void RepetitionTest::collapsesLoops()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, phrases);
    QFETCH(QList<int>, times);
    const RepetitionGuard::Collapsed result = RepetitionGuard::collapse(text);
    QCOMPARE(result.text, expected);
    QStringList gotPhrases;
    QList<int> gotTimes;
    // Phrases and counts are compared as ordered lists, so a loop reported twice or out of order
    // fails the row.
    for (const RepetitionGuard::Collapse &c : result.collapsed) {
        gotPhrases.append(c.phrase);
        gotTimes.append(c.times);
    }
    QCOMPARE(gotPhrases, phrases);
    QCOMPARE(gotTimes, times);
}

void RepetitionTest::keepsText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("only white space") << u" \t\n\u00A0"_s;
    // Three copies are one short of a loop.
    QTest::newRow("five words three times") << copies(u"Deus é fiel para sempre"_s, 3);
    // Twenty-eight words fit only three whole copies of the eight-word phrase, so nothing
    // collapses.
    QTest::newRow("four words seven times") << copies(u"Deus é muito bom"_s, 7);
    // Nineteen words make three whole five-word copies with four left over, again below four
    // copies.
    QTest::newRow("one word nineteen times") << copies(u"santo"_s, 19);
    QTest::newRow("forty-one different words four times") << copies(distinctWords(41), 4);
    // The "amém" between copies keeps them from being back to back, so no loop forms.
    QTest::newRow("refrain with a word between its copies")
        << copies(u"o Senhor é o meu pastor"_s, 4, u" amém "_s) + u" nada me faltará"_s;
    QTest::newRow("a refrain and its echo")
        << u"Santo, santo, santo é o Senhor. "_s.repeated(3) + u"Santo, santo, santo, toda a terra canta."_s;
    // The third copy ends in "nunca", which splits the five copies into runs of two, and neither
    // run reaches four.
    QTest::newRow("copies one word apart") << u"Deus é fiel para sempre Deus é fiel para sempre Deus é fiel para nunca "
                                              u"Deus é fiel para sempre Deus é fiel para sempre"_s;
    // Text without a loop comes back exactly as typed: tabs, CR LF pairs, doubled spaces and the
    // line separator are left alone.
    QTest::newRow("odd white space and no loop is returned as it was")
        << u"  \tIrmãos,\u00A0bom dia.\r\n\r\nHoje  lemos o salmo vinte e três,\tque fala do "
           u"pastor e das ovelhas; depois oramos pelos enfermos\u2028e pelas famílias da "
           u"igreja.\n\n  "_s;
}

void RepetitionTest::keepsText()
{
    QFETCH(QString, text);
    const RepetitionGuard::Collapsed result = RepetitionGuard::collapse(text);
    QCOMPARE(result.text, text);
    QCOMPARE(result.collapsed.size(), 0);
}

QTEST_GUILESS_MAIN(RepetitionTest)
#include "tst_repetition.moc"

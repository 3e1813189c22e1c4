/*
 * Checks SubtitleCreditFilter::clean, which cuts subtitle credits out of transcript text and
 * returns the cleaned text along with each removed span. removesCredits compares both results row
 * by row. keepsTextWithoutCredits checks that text with no credit comes back unchanged and that
 * nothing is reported as removed. The rows pin which phrasings count as a credit, how white space
 * inside and around a cut is handled, and the order in which several removed credits are listed.
 */
#include "Text/SubtitleCreditFilter.h"

#include <QtTest>

using namespace tavrine;
using namespace Qt::Literals::StringLiterals;

class CreditsTest : public QObject {
    Q_OBJECT
private slots:
    void removesCredits_data();
    void removesCredits();
    void keepsTextWithoutCredits_data();
    void keepsTextWithoutCredits();
};

void CreditsTest::removesCredits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<QStringList>("removed");

    // The community's credit in its variants.
    QTest::newRow("community") << u"Legendas pela comunidade Amara.org"_s << QString()
                               << QStringList{u"Legendas pela comunidade Amara.org"_s};
    // A trailing full stop belongs to the credit and goes with it, and the spaces on either side
    // fold into one.
    QTest::newRow("community, singular, 'do' and full stop")
        << u"Amém. Legenda pela comunidade do Amara.org. Irmãos"_s << u"Amém. Irmãos"_s
        << QStringList{u"Legenda pela comunidade do Amara.org."_s};
    QTest::newRow("community, 'por a' and exclamation") << u"Legendas por a comunidade Amara.org!"_s << QString()
                                                        << QStringList{u"Legendas por a comunidade Amara.org!"_s};

    // Credits naming people.
    QTest::newRow("three names with full stop")
        << u"Legendas por Ana Maria Souza."_s << QString() << QStringList{u"Legendas por Ana Maria Souza."_s};
    QTest::newRow("pelo, two names") << u"Legendas pelo Pastor Silva"_s << QString()
                                     << QStringList{u"Legendas pelo Pastor Silva"_s};
    QTest::newRow("apostrophes and hyphen in names") << u"Legenda por Ana D'Ávila-Souza O’Neil!"_s << QString()
                                                     << QStringList{u"Legenda por Ana D'Ávila-Souza O’Neil!"_s};
    // Only four capitalised names are taken, so the fifth name and its stop remain as text.
    QTest::newRow("at most four names are taken") << u"Legendas por Ana Maria Souza Lima Costa."_s << u"Costa."_s
                                                  << QStringList{u"Legendas por Ana Maria Souza Lima"_s};
    // The singular word with no connecting word is enough when two names follow.
    QTest::newRow("singular word and exactly two names")
        << u"Legenda Ana Souza!"_s << QString() << QStringList{u"Legenda Ana Souza!"_s};

    // White space inside a credit.
    QTest::newRow("line breaks between the words")
        << u"Amém.\nLegendas\npor Ana\nSouza.\nIrmãos"_s << u"Amém.\n\nIrmãos"_s
        << QStringList{u"Legendas\npor Ana\nSouza."_s};
    QTest::newRow("no-break spaces and a tab between the words")
        << u"Legendas\u00A0pela\tcomunidade\u2009Amara.org"_s << QString()
        << QStringList{u"Legendas\u00A0pela\tcomunidade\u2009Amara.org"_s};

    // What is left around a cut.
    QTest::newRow("between sentences") << u"Amém. Legendas por Ana Souza. Irmãos"_s << u"Amém. Irmãos"_s
                                       << QStringList{u"Legendas por Ana Souza."_s};
    QTest::newRow("at the end leaves no trailing space")
        << u"Amém. Legenda Ana Souza."_s << u"Amém."_s << QStringList{u"Legenda Ana Souza."_s};
    // Leading and trailing spaces go and space runs fold into one, but line feeds are kept, and
    // the single space after them survives.
    QTest::newRow("other space runs fold too, line feeds stay")
        << u"  Amém.  Glória.\n\n  Legenda Ana Souza  Paz "_s << u"Amém. Glória.\n\n Paz"_s
        << QStringList{u"Legenda Ana Souza"_s};

    // Several credits: the last expression's matches first, each group in text order.
    QTest::newRow("two of one kind in text order") << u"Legenda Ana Souza. Amém. Legenda Rui Lima."_s << u"Amém."_s
                                                   << QStringList{u"Legenda Ana Souza."_s, u"Legenda Rui Lima."_s};
    QTest::newRow("kinds in reverse order of the expressions")
        << u"Legendas pela comunidade Amara.org. Paz. Legendas por Ana Souza. Legenda Rui Lima"_s << u"Paz."_s
        << QStringList{u"Legenda Rui Lima"_s, u"Legendas por Ana Souza."_s, u"Legendas pela comunidade Amara.org."_s};
    // Two credits separated only by a space are both cut, and that space goes too, leaving empty
    // text.
    QTest::newRow("adjacent credits of two kinds")
        << u"Legendas pela comunidade Amara.org Legendas por Ana Souza."_s << QString()
        << QStringList{u"Legendas por Ana Souza."_s, u"Legendas pela comunidade Amara.org"_s};
}

void CreditsTest::removesCredits()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    QFETCH(QStringList, removed);
    const SubtitleCreditFilter::Cleaned result = SubtitleCreditFilter::clean(text);
    QCOMPARE(result.removed, removed);
    QCOMPARE(result.text, cleaned);
}

void CreditsTest::keepsTextWithoutCredits_data()
{
    QTest::addColumn<QString>("text");

    // A single name is not enough for a credit.
    QTest::newRow("one name only") << u"Legendas por Ana."_s;
    QTest::newRow("singular with one name") << u"Legenda Ana"_s;
    // The credit words must be capitalised.
    QTest::newRow("lower case credit") << u"legendas por Ana Souza"_s;
    QTest::newRow("credit words inside a sentence") << u"Ele disse que as legendas por Ana Souza ficaram boas."_s;
    // The capitalised word is followed by only one capitalised word, and the text is kept.
    QTest::newRow("capitalised word in a sentence") << u"A Legenda Dourada conta a vida dos santos."_s;
    QTest::newRow("credit words before lower-case words") << u"Legendas por toda parte, irmãos."_s;
    // A community credit that names a different site is kept.
    QTest::newRow("another community") << u"Legendas pela comunidade Exemplo.org"_s;
    // Space folding happens only when a credit is cut; text with no credit comes back exactly as
    // given, white space included.
    QTest::newRow("white space at both ends and double spaces") << u"  Amém.  Irmãos,\u00A0bom dia.\n "_s;
    QTest::newRow("empty") << QString();
}

void CreditsTest::keepsTextWithoutCredits()
{
    QFETCH(QString, text);
    const SubtitleCreditFilter::Cleaned result = SubtitleCreditFilter::clean(text);
    QCOMPARE(result.removed, QStringList());
    // Comparing with the input itself shows that no cleanup of any kind was applied.
    QCOMPARE(result.text, text);
}

QTEST_GUILESS_MAIN(CreditsTest)
#include "tst_credits.moc"

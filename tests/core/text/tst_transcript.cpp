/*
 * Checks two functions on transcript text. sanitize settles line breaks, drops control characters,
 * trims white space at the ends and composes accents. problem flags a transcript as too short or
 * too long by its length in scalars. Each sanitize row runs twice, on the raw text and on the
 * expected result, so sanitising clean text must change nothing. The problem rows sit on both
 * sides of each bound.
 */
#include "Text/TranscriptText.h"

#include <QtTest>

using namespace tavrine;
using namespace Qt::Literals::StringLiterals;

class TranscriptTest : public QObject {
    Q_OBJECT
private slots:
    void sanitize_data();
    void sanitize();
    void problem_data();
    void problem();
};

void TranscriptTest::sanitize_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain text unchanged") << u"Amém. Irmãos, bom dia."_s << u"Amém. Irmãos, bom dia."_s;

    QTest::newRow("CR LF becomes one LF") << u"a\r\nb"_s << u"a\nb"_s;
    QTest::newRow("lone CR becomes LF") << u"a\rb"_s << u"a\nb"_s;
    // A CR followed by a CR LF is two breaks: the lone CR and the pair each give one LF.
    QTest::newRow("CR CR LF") << u"a\r\r\nb"_s << u"a\n\nb"_s;
    // LF then CR is not a pair, so each becomes its own LF.
    QTest::newRow("LF CR") << u"a\n\rb"_s << u"a\n\nb"_s;
    // Line breaks are settled before controls are dropped, so a NUL keeps CR and LF apart.
    QTest::newRow("NUL between CR and LF") << u"a\r\u0000\nb"_s << u"a\n\nb"_s;

    // DEL, the C1 range and NEL U+0085 are dropped like the C0 controls; none of them turns into a
    // line break.
    QTest::newRow("C0 controls, DEL, C1 controls and NEL")
        << u"a\u000Bb\u000Cc\u0000d\u007Fe\u0085f\u0080g\u009Fh\u001Bi"_s << u"abcdefghi"_s;
    // Tab and LF are the only controls kept, and only inside the text.
    QTest::newRow("tab and LF kept inside, trimmed at the ends") << u"\t\n a\tb\nc \n\t"_s << u"a\tb\nc"_s;
    // The control is removed before trimming, so the space it hid becomes trailing white space and
    // is trimmed too.
    QTest::newRow("dropped control exposes white space to trimming") << u" a \u0001"_s << u"a"_s;
    // NBSP, ideographic space, the line and paragraph separators and narrow NBSP count as white
    // space for trimming. An inner NBSP is left as it is rather than turned into a plain space.
    QTest::newRow("Unicode spaces trimmed at the ends, kept inside")
        << u"\u00A0\u3000a\u00A0b\u2028\u2029\u202F"_s << u"a\u00A0b"_s;
    // The soft hyphen and the zero-width space are format characters, not controls, so they pass
    // through.
    QTest::newRow("format characters are not controls") << u"a\u00ADb\u200Bc"_s << u"a\u00ADb\u200Bc"_s;

    QTest::newRow("decomposed e acute composes") << u"cafe\u0301"_s << u"caf\u00E9"_s;
    QTest::newRow("emoji kept") << u"Glória \U0001F64F"_s << u"Glória \U0001F64F"_s;
    // Unpaired high and low surrogates each become U+FFFD, so the output holds no unpaired
    // surrogate.
    QTest::newRow("lone surrogate becomes the replacement character")
        << u"a"_s + QChar(0xD800) + u"b"_s + QChar(0xDC00) << u"a\uFFFDb\uFFFD"_s;
}

void TranscriptTest::sanitize()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QCOMPARE(TranscriptText::sanitize(raw), expected);
    // Already clean text is a fixed point: the pipeline sanitises twice.
    QCOMPARE(TranscriptText::sanitize(expected), expected);
}

void TranscriptTest::problem_data()
{
    QTest::addColumn<QString>("transcript");
    QTest::addColumn<QString>("expected"); // "short", "long" or empty for none

    const QString a = u"a"_s;
    const QString emoji = u"\U0001F64F"_s;   // one scalar, two UTF-16 units
    const QString decomposed = u"e\u0301"_s; // two scalars, one after NFC
    // Empty text counts as too short, not as having no problem.
    QTest::newRow("empty") << QString() << u"short"_s;
    QTest::newRow("199 scalars") << a.repeated(199) << u"short"_s;
    // Both bounds are inclusive: 200 to 120000 scalars have no problem, while 199 is short and
    // 120001 is long.
    QTest::newRow("200 scalars") << a.repeated(200) << QString();
    QTest::newRow("120000 scalars") << a.repeated(120000) << QString();
    QTest::newRow("120001 scalars") << a.repeated(120001) << u"long"_s;
    // Lengths count scalars, not UTF-16 units: 199 emoji fill 398 units, above 200, yet they are
    // still short.
    QTest::newRow("199 emoji are 398 units") << emoji.repeated(199) << u"short"_s;
    QTest::newRow("200 emoji") << emoji.repeated(200) << QString();
    QTest::newRow("120000 emoji are 240000 units") << emoji.repeated(120000) << QString();
    QTest::newRow("120001 emoji") << emoji.repeated(120001) << u"long"_s;
    // 150 decomposed letters are 300 scalars as typed but 150 after composition, so the length is
    // measured after NFC.
    QTest::newRow("150 decomposed letters count after composition") << decomposed.repeated(150) << u"short"_s;
}

void TranscriptTest::problem()
{
    QFETCH(QString, transcript);
    QFETCH(QString, expected);
    const std::optional<AttentionReason> problem = TranscriptText::problem(transcript);
    // Any other reason maps to "other", which matches no expected value and so fails the row.
    const QString got = !problem                                             ? QString()
                        : problem->is<AttentionReason::TranscriptTooShort>() ? u"short"_s
                        : problem->is<AttentionReason::TranscriptTooLong>()  ? u"long"_s
                                                                             : u"other"_s;
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TranscriptTest)
#include "tst_transcript.moc"

/*
 * Table-driven Qt tests for two step-display helpers. The first is percentText, which turns an
 * optional fraction into a whole-percent string or into no text. The second is
 * TLOStep::accessibilityLabel, which joins a step's title, a state word and, for a current step
 * only, its percentage. Each *_data slot fills a QTest table, and its paired slot fetches one row
 * and compares a single call against it.
 */
#include "Presentation/PercentText.h"
#include "Presentation/TLOStep.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>

// The QTest columns carry std::optional and TLOStep values, so each type needs a metatype
// declaration before addColumn and QFETCH can store it in a QVariant.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(tavrine::TLOStep)

using namespace tavrine;

namespace tavrine::test {

class TestSteps : public QObject {
    Q_OBJECT

private slots:
    void percentText_data();
    void percentText();
    void accessibilityLabel_data();
    void accessibilityLabel();
};

void TestSteps::percentText_data()
{
    QTest::addColumn<std::optional<double>>("value");
    QTest::addColumn<std::optional<QString>>("expected");

    const auto none = std::optional<QString>();
    // Two rows give no percentage text: an empty optional and NaN. So NaN is not treated as zero.
    QTest::newRow("no value") << std::optional<double>() << none;
    QTest::newRow("NaN") << std::optional(std::numeric_limits<double>::quiet_NaN()) << none;
    QTest::newRow("zero") << std::optional(0.0) << std::optional(QStringLiteral("0%"));
    // Values below zero, down to minus infinity, clamp to 0% instead of showing a negative
    // percentage.
    QTest::newRow("negative") << std::optional(-0.2) << std::optional(QStringLiteral("0%"));
    QTest::newRow("minus infinity") << std::optional(-std::numeric_limits<double>::infinity())
                                    << std::optional(QStringLiteral("0%"));
    // 0.125 is 12.5%, which must round up to 13%, so a half rounds upward here.
    QTest::newRow("half rounds up") << std::optional(0.125) << std::optional(QStringLiteral("13%"));
    // 0.994 is 99.4% and rounds down to 99%, while 0.996 is 99.6% and rounds up to 100%. The pair
    // brackets the point where the text first reaches 100%.
    QTest::newRow("just below a whole") << std::optional(0.994) << std::optional(QStringLiteral("99%"));
    QTest::newRow("just above 99.5") << std::optional(0.996) << std::optional(QStringLiteral("100%"));
    QTest::newRow("one") << std::optional(1.0) << std::optional(QStringLiteral("100%"));
    // Values above one, up to infinity, clamp to 100%.
    QTest::newRow("above one") << std::optional(1.7) << std::optional(QStringLiteral("100%"));
    QTest::newRow("infinity") << std::optional(std::numeric_limits<double>::infinity())
                              << std::optional(QStringLiteral("100%"));
    // 0.004 is 0.4% and rounds to 0%, which is still text rather than none.
    QTest::newRow("tiny") << std::optional(0.004) << std::optional(QStringLiteral("0%"));
}

void TestSteps::percentText()
{
    QFETCH(std::optional<double>, value);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(tavrine::percentText(value), expected);
}

void TestSteps::accessibilityLabel_data()
{
    QTest::addColumn<TLOStep>("step");
    QTest::addColumn<QString>("expected");

    // Only a current step appends a percentage: 0.42 becomes ", 42%" after the state word.
    QTest::newRow("current with a fraction")
        << TLOStep{QStringLiteral("Transcrevendo"), TLOStepState::current, 0.42, false}
        << QStringLiteral("Transcrevendo, em andamento, 42%");
    // A current step with no fraction leaves the percentage out, whether or not busy is set.
    QTest::newRow("current, busy without a fraction")
        << TLOStep{QStringLiteral("Transcrevendo"), TLOStepState::current, std::nullopt, true}
        << QStringLiteral("Transcrevendo, em andamento");
    QTest::newRow("current, neither fraction nor busy")
        << TLOStep{QStringLiteral("Enviando"), TLOStepState::current, std::nullopt, false}
        << QStringLiteral("Enviando, em andamento");
    // The label clamps like percentText does: a fraction of 1.7 is spoken as 100%.
    QTest::newRow("current, fraction above one")
        << TLOStep{QStringLiteral("Enviando"), TLOStepState::current, 1.7, false}
        << QStringLiteral("Enviando, em andamento, 100%");
    QTest::newRow("pending") << TLOStep{QStringLiteral("Enviando"), TLOStepState::pending, std::nullopt, false}
                             << QStringLiteral("Enviando, aguardando");
    // Done and failed steps ignore any progress value and busy flag, so only the state word
    // follows the title.
    QTest::newRow("done keeps no percentage")
        << TLOStep{QStringLiteral("Título confirmado"), TLOStepState::done, 0.5, false}
        << QStringLiteral("Título confirmado, concluído");
    QTest::newRow("failed keeps no percentage")
        << TLOStep{QStringLiteral("Transcrevendo"), TLOStepState::failed, 0.3, true}
        << QStringLiteral("Transcrevendo, precisa de atenção");
}

void TestSteps::accessibilityLabel()
{
    QFETCH(TLOStep, step);
    QFETCH(QString, expected);
    QCOMPARE(step.accessibilityLabel(), expected);
}

} // namespace tavrine::test

QTEST_APPLESS_MAIN(tavrine::test::TestSteps)
#include "tst_steps.moc"

/*
 * Checks the settings screen's speech-model row against the model states an engine reports.
 * showsEachState loads the screen with the engine in another state, then switches to the state
 * under test and checks which element shows, its text or bar, its tone, the download button and
 * the note. buttonAsksForADownload checks that a click becomes one engine call.
 * followsASimulatedDownload drives the row model directly against the simulated engine and records
 * what each notification left it showing.
 */
#include "Engine/MockEngine.h"
#include "Presentation/TLOStatusTone.h"
#include "Screens/ModelStatusRowModel.h"

#include "support/TempHome.h"
#include "support/TestEngine.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

// Registering ModelState as a metatype lets it be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(tavrine::ModelState)

namespace tavrine::test {

// The speech model's row: one element per model state, the button and the note.
class TestModelRow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void showsEachState_data();
    void showsEachState();
    void buttonAsksForADownload();
    void followsASimulatedDownload();

private:
    std::unique_ptr<TempHome> m_home;
};

void TestModelRow::showsEachState_data()
{
    QTest::addColumn<ModelState>("state");
    QTest::addColumn<QString>("shown");     // the element shown
    QTest::addColumn<QString>("text");      // its text, or the bar's spoken label
    // An invalid QVariant means the bar must be indeterminate; a valid one holds the expected
    // fraction, for example 0.37 for Downloading{0.37, 37, 100}.
    QTest::addColumn<QVariant>("barValue"); // undefined: indeterminate
    QTest::addColumn<bool>("busy");

    QTest::newRow("ready") << ModelState(ModelState::Ready{}) << "tlo.settings.modelBadge"
                           << "Pronto" << QVariant() << false;
    QTest::newRow("not downloaded") << ModelState(ModelState::NotDownloaded{}) << "tlo.settings.modelBadge"
                                    << "Não baixado" << QVariant() << false;
    QTest::newRow("downloading") << ModelState(ModelState::Downloading{0.37, 37, 100}) << "tlo.settings.modelProgress"
                                 << "Baixando o reconhecimento de voz" << QVariant(0.37) << true;
    QTest::newRow("verifying") << ModelState(ModelState::Verifying{}) << "tlo.settings.modelProgress"
                               << "Conferindo o arquivo" << QVariant() << true;
    QTest::newRow("failed, network")
        << ModelState(ModelState::Failed{ModelFailure::network}) << "tlo.settings.modelMessage"
        << "Sem internet para baixar o reconhecimento de voz. Confira a conexão e tente de novo." << QVariant() << false;
    // This row's expected text is built from message() plus the advice sentence, so it tracks
    // whatever message() returns for a full disk.
    QTest::newRow("failed, disk") << ModelState(ModelState::Failed{ModelFailure::insufficientDisk})
                                  << "tlo.settings.modelMessage"
                                  << message(ModelFailure::insufficientDisk) +
                                         " Apague arquivos grandes, como gravações antigas, e tente de novo."
                                  << QVariant() << false;
}

void TestModelRow::showsEachState()
{
    QFETCH(ModelState, state);
    QFETCH(QString, shown);
    QFETCH(QString, text);
    QFETCH(QVariant, barValue);
    QFETCH(bool, busy);

    TestEngine engine(*LocalDay::fromComponents(2026, 3, 2));
    // Start elsewhere, so the row has to follow a change.
    engine.setModel(state == ModelState(ModelState::Ready{}) ? ModelState(ModelState::NotDownloaded{})
                                                             : ModelState(ModelState::Ready{}));
    ScreenHarness harness(engine);
    QVERIFY(harness.load("Tavrine.Screens", "SettingsView", {}, QSize(760, 1800)));
    // The state under test is set only after loading, so the row must react to a change and not
    // merely show its starting value.
    engine.setModel(state);

    const QStringList elements{"tlo.settings.modelBadge", "tlo.settings.modelProgress", "tlo.settings.modelMessage"};
    // Exactly one of the three elements may be visible, because each is compared with whether it
    // is the expected one.
    for (const QString &element : elements)
        QCOMPARE(harness.isShown(element), element == shown);
    QObject *element = harness.find(shown);
    if (shown == "tlo.settings.modelProgress") {
        QCOMPARE(element->property("label").toString(), text);
        const QVariant value = element->property("value");
        if (barValue.isValid())
            QCOMPARE(value.toDouble(), barValue.toDouble());
        else
            QVERIFY(element->property("indeterminate").toBool());
    } else {
        QCOMPARE(element->property("text").toString(), text);
        // Only the Ready badge, whose text is "Pronto", expects the success tone; the
        // not-downloaded badge and both failure messages expect attention.
        const int expectedTone = shown == "tlo.settings.modelBadge" && text == "Pronto"
                                     ? static_cast<int>(tavrine::TLOStatusTone::success)
                                     : static_cast<int>(tavrine::TLOStatusTone::attention);
        QCOMPARE(element->property("tone").toInt(), expectedTone);
    }
    // The button is disabled exactly while the row is busy (downloading or verifying), so it is
    // enabled again after a failure.
    QCOMPARE(harness.item("tlo.settings.downloadModel")->isEnabled(), !busy);
    QCOMPARE(harness.isShown("tlo.settings.modelNote"), busy);
    // The note's text is checked in every row, even where it is hidden.
    QCOMPARE(harness.text("tlo.settings.modelNote"), QString("Baixando… você pode continuar usando o app."));
    if (QTest::currentDataTag() == QByteArrayLiteral("downloading")) {
        // After a frame of the window's own: a grab alone leaves out the disabled button's layer.
        QSignalSpy drawn(&harness.view(), &QQuickWindow::frameSwapped);
        harness.view().update();
        // The wait's result is not checked, so the screenshot is saved even if no frame arrives
        // within 2000 ms.
        drawn.wait(2000);
        harness.saveScreenshot("settings-model-downloading");
    }
}

void TestModelRow::buttonAsksForADownload()
{
    TestEngine engine(*LocalDay::fromComponents(2026, 3, 2));
    // A failed state leaves the button enabled, so the click below reaches the engine.
    engine.setModel(ModelState::Failed{ModelFailure::checksumMismatch});
    ScreenHarness harness(engine);
    QVERIFY(harness.load("Tavrine.Screens", "SettingsView", {}, QSize(760, 1800)));
    QVERIFY(harness.click("tlo.settings.downloadModel"));
    // Exactly one call is expected, and it carries no arguments.
    QCOMPARE(engine.calls, (QList<TestEngine::Call>{{"downloadModel", {}}}));
}

void TestModelRow::followsASimulatedDownload()
{
    // The simulated engine runs its scripted download from any state, also from ready; with
    // no delay between steps the whole run happens inside the command, and the row's
    // notifications record what it showed along the way.
    const auto engine = ScreenHarness::simulatedEngine(MockScenario::idle);
    QVERIFY(engine->model().is<ModelState::Ready>());
    ScreenHarness harness(*engine);
    // The row model runs without any QML and reaches the engine through the harness context.
    ModelStatusRowModel row;
    row.setContext(&harness.context());
    QStringList seen;
    connect(&row, &ModelStatusRowModel::stateChanged, &row, [&] {
        // A determinate bar is recorded as "bar", an indeterminate one as "sweep", and any other
        // state by its text.
        if (row.showsBar())
            seen.append(row.barValue().isValid() ? QStringLiteral("bar") : QStringLiteral("sweep"));
        else
            seen.append(row.text());
    });
    row.download();
    // The sequence needs at least three entries: a bar first, a sweep somewhere, then Pronto. The
    // joined list is printed if this fails.
    QVERIFY2(seen.size() >= 3, qPrintable(seen.join(", ")));
    QCOMPARE(seen.first(), QString("bar"));
    QVERIFY(seen.contains("sweep"));
    QCOMPARE(seen.last(), QString("Pronto"));
    // Once the run has finished, the row must no longer report itself busy.
    QVERIFY(!row.isBusy());
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestModelRow)
#include "tst_modelrow.moc"

#include "App/DesktopFileChooser.h"
#include "Engine/EngineDependencies.h"
#include "Engine/LiveEngine.h"
#include "Screens/SettingsViewModel.h"

#include "support/TempHome.h"
#include "support/TestEngine.h"
#include "support/screen/FileDialogDriver.h"
#include "support/screen/ScreenHarness.h"
#include "support/screen/ScreenTestMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTimer>

namespace tavrine::test {

namespace {

const QString invalidServer = QStringLiteral("Endereço inválido. Use https:// (ou http://localhost para testes).");
const QString launchRefused = QStringLiteral("O sistema não deixou abrir o Tavrine Lo sozinho. Confira os aplicativos "
                                             "de início de sessão nas configurações do sistema.");

EngineSettings settings(bool launchAtLogin = false, QUrl server = QUrl("https://example.com/hook"))
{
    EngineSettings s;
    s.launchAtLogin = launchAtLogin;
    s.serverURL = server;
    return s;
}

} // namespace

// The settings screen against an engine whose state the test sets and whose settings
// commands it can refuse.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_home = std::make_unique<TempHome>(); }
    void init();
    void cleanup();
    void folderText_data();
    void folderText();
    void folderPicker();
    void folderPickerOpensOverTheWindow();
    void launchAtLogin();
    void launchAtLoginRefusedByTheSystem();
    void diagnosticsCopiedTwice();
    void confirmationDoesNotOutliveTheScreen();
    void saveServer_data();
    void saveServer();
    void serverRefusedByTheEngine();
    void resetServer();
    void returnInTheServerField();
    void tabKeepsTheFocusInView();
    void screenshot();

private:
    void load();
    [[nodiscard]] SettingsViewModel *viewModel() const;
    void openAdvanced();
    void typeServer(const QString &text);

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<TestEngine> m_engine;
    std::unique_ptr<ScreenHarness> m_harness;
};

void TestSettings::init()
{
    m_engine = std::make_unique<TestEngine>(*LocalDay::fromComponents(2026, 3, 2));
    m_engine->setSettings(settings());
    m_engine->setModel(ModelState::Ready{});
    m_engine->diagnosticsText = "Tavrine Lo 1.0.0\nlinha 2";
    m_harness = std::make_unique<ScreenHarness>(*m_engine);
}

void TestSettings::cleanup()
{
    m_harness.reset();
    m_engine.reset();
}

void TestSettings::load()
{
    QVERIFY(m_harness->load("Tavrine.Screens", "SettingsView", {}, QSize(760, 1800)));
}

SettingsViewModel *TestSettings::viewModel() const
{
    return qobject_cast<SettingsViewModel *>(m_harness->find("tlo.settings.viewModel"));
}

void TestSettings::openAdvanced()
{
    QVERIFY(!m_harness->isShown("tlo.settings.server"));
    QVERIFY(m_harness->click("disclosureHeader"));
    QTRY_VERIFY(m_harness->isShown("tlo.settings.server"));
}

void TestSettings::typeServer(const QString &text)
{
    QVERIFY(m_harness->focus("tlo.settings.server"));
    m_harness->pressKey(Qt::Key_A, Qt::ControlModifier);
    m_harness->pressKey(Qt::Key_Backspace);
    m_harness->typeText(text);
    QCOMPARE(m_harness->text("tlo.settings.server"), text);
}

void TestSettings::folderText_data()
{
    // HOME stands for the home folder's path.
    QTest::addColumn<QString>("path"); // null: no folder chosen
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << QString() << "Nenhuma pasta escolhida";
    QTest::newRow("inside the home folder") << "HOME/Vídeos/OBS"
                                            << "~/Vídeos/OBS";
    QTest::newRow("the home folder itself") << "HOME"
                                            << "~";
    QTest::newRow("elsewhere") << "/media/pen/Gravações"
                               << "/media/pen/Gravações";
    QTest::newRow("a sibling whose name starts like the home's") << "HOMEextra/OBS"
                                                                 << "HOMEextra/OBS";
    // A folder's location may end in a separator; its path is shown without one.
    QTest::newRow("inside the home folder, trailing slash") << "HOME/Vídeos/"
                                                            << "~/Vídeos";
    QTest::newRow("the home folder, trailing slash") << "HOME/"
                                                     << "~";
    QTest::newRow("elsewhere, trailing slash") << "/media/pen/Gravações/"
                                               << "/media/pen/Gravações";
    QTest::newRow("several trailing slashes") << "HOME/Vídeos/OBS//"
                                              << "~/Vídeos/OBS";
    QTest::newRow("a sibling, trailing slash") << "HOMEextra/"
                                               << "HOMEextra";
    QTest::newRow("the root") << "/"
                              << "/";
}

void TestSettings::folderText()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);

    const QString home = QDir::homePath();
    QVERIFY(home.startsWith(m_home->path()));
    std::optional<QUrl> folder;
    if (!path.isNull())
        folder = QUrl::fromLocalFile(path.replace("HOME", home));
    expected.replace("HOME", home);
    EngineSettings s = settings();
    s.recordingsFolder = folder;
    m_engine->setSettings(s);
    load();
    QCOMPARE(m_harness->text("tlo.settings.folder"), expected);

    // Follows the engine while shown.
    m_engine->changeSettings([](EngineSettings &s) { s.recordingsFolder = QUrl::fromLocalFile("/srv/gravacoes"); });
    QCOMPARE(m_harness->text("tlo.settings.folder"), QString("/srv/gravacoes"));
}

void TestSettings::folderPicker()
{
    load();
    RecordingFileChooser &chooser = m_harness->fileChooser;

    // "Trocar pasta…" asks for a folder over the screen's window, starting in the home folder;
    // closed without a choice, nothing changes.
    QVERIFY(m_harness->click("tlo.settings.chooseFolder"));
    QCOMPARE(chooser.requests.size(), 1);
    QCOMPARE(chooser.requests.last().choice.kind, FileChoice::Kind::folder);
    QCOMPARE(chooser.requests.last().choice.title, QString("Escolher a pasta das gravações"));
    QCOMPARE(chooser.requests.last().choice.startFolder, QUrl::fromLocalFile(QDir::homePath()));
    QCOMPARE(chooser.requests.last().window.data(), static_cast<QWindow *>(&m_harness->view()));
    QVERIFY(m_engine->calls.isEmpty());
    QCOMPARE(m_harness->text("tlo.settings.folder"), QString("Nenhuma pasta escolhida"));

    // An empty answer changes nothing.
    QVERIFY(chooser.choose(QUrl()));
    QVERIFY(m_engine->calls.isEmpty());

    // A folder: the engine's, one field changed.
    const QUrl chosen = QUrl::fromLocalFile(QDir::homePath() + "/Vídeos");
    QVERIFY(QDir().mkpath(chosen.toLocalFile()));
    QVERIFY(m_harness->click("tlo.settings.chooseFolder"));
    QVERIFY(chooser.choose(chosen));
    QCOMPARE(m_engine->calls, (QList<TestEngine::Call>{{"updateSettings", {}}}));
    QCOMPARE(m_engine->settings().recordingsFolder, std::optional<QUrl>(chosen));
    QCOMPARE(m_engine->settings().serverURL, QUrl("https://example.com/hook"));
    QCOMPARE(m_harness->text("tlo.settings.folder"), QString("~/Vídeos"));

    // The next opening starts in the chosen folder.
    QVERIFY(m_harness->click("tlo.settings.chooseFolder"));
    QCOMPARE(chooser.requests.size(), 3);
    QCOMPARE(chooser.requests.last().choice.startFolder, chosen);
}

void TestSettings::folderPickerOpensOverTheWindow()
{
    // The application's own chooser, shown for real: Qt's widget dialog on the test platform.
    DesktopFileChooser chooser;
    m_harness = std::make_unique<ScreenHarness>(*m_engine, false, &chooser);
    load();

    QVERIFY(m_harness->click("tlo.settings.chooseFolder"));
    FileDialogDriver dialog;
    QVERIFY(dialog.dialog());
    QVERIFY(QTest::qWaitForWindowExposed(dialog.dialog()));
    QCOMPARE(dialog.dialog()->windowHandle()->transientParent(), static_cast<QWindow *>(&m_harness->view()));
    QCOMPARE(QGuiApplication::modalWindow(), dialog.dialog()->windowHandle());
    QCOMPARE(dialog.dialog()->fileMode(), QFileDialog::Directory);
    QCOMPARE(dialog.dialog()->windowTitle(), QString("Escolher a pasta das gravações"));
    // Only folders can be chosen: no file filter to offer, nor a row for one.
    QVERIFY(dialog.dialog()->nameFilters().isEmpty());
    QVERIFY(!dialog.showsFileTypes());
    QCOMPARE(dialog.dialog()->directory().canonicalPath(), QDir(QDir::homePath()).canonicalPath());
    dialog.saveScreenshot("settings-folder-dialog");

    // Escape chooses nothing.
    QVERIFY(dialog.pressEscape());
    QVERIFY(m_engine->calls.isEmpty());
    QCOMPARE(m_harness->text("tlo.settings.folder"), QString("Nenhuma pasta escolhida"));

    // A folder chosen in the dialog reaches the engine as the dialog gives it.
    const QString other = QDir::homePath() + "/Gravações";
    QVERIFY(QDir().mkpath(other));
    QVERIFY(m_harness->click("tlo.settings.chooseFolder"));
    FileDialogDriver second;
    QVERIFY(second.dialog());
    second.dialog()->setDirectory(other);
    QVERIFY(QMetaObject::invokeMethod(second.dialog(), "accept"));
    QVERIFY(second.waitUntilGone());
    QCOMPARE(m_engine->calls.size(), 1);
    QCOMPARE(m_engine->settings().recordingsFolder, std::optional<QUrl>(QUrl::fromLocalFile(other)));
    QCOMPARE(m_harness->text("tlo.settings.folder"), QString("~/Gravações"));

    // It opens in the chosen folder next time; "Cancelar" chooses nothing.
    QVERIFY(m_harness->click("tlo.settings.chooseFolder"));
    FileDialogDriver third;
    QVERIFY(third.dialog());
    QCOMPARE(third.dialog()->directory().canonicalPath(), QDir(other).canonicalPath());
    QVERIFY(third.clickCancel());
    QCOMPARE(m_engine->calls.size(), 1);
    m_harness.reset();
}

void TestSettings::launchAtLogin()
{
    load();
    QQuickItem *toggle = m_harness->item("tlo.settings.launchAtLogin");
    QCOMPARE(toggle->property("text").toString(), QString("Abrir o Tavrine Lo ao iniciar a sessão"));
    QVERIFY(!toggle->property("checked").toBool());
    QVERIFY(!m_harness->isShown("tlo.settings.launchMessage"));

    // The system refuses: the switch springs back off and the warning shows.
    m_engine->refuseSettings = true;
    QVERIFY(m_harness->click("tlo.settings.launchAtLogin"));
    QCOMPARE(m_engine->calls.size(), 1);
    QVERIFY(!toggle->property("checked").toBool());
    QVERIFY(m_harness->isShown("tlo.settings.launchMessage"));
    QCOMPARE(m_harness->text("tlo.settings.launchMessage"), launchRefused);

    // Accepted: on, and the earlier warning is gone.
    m_engine->refuseSettings = false;
    QVERIFY(m_harness->click("tlo.settings.launchAtLogin"));
    QVERIFY(toggle->property("checked").toBool());
    QVERIFY(m_engine->settings().launchAtLogin);
    QVERIFY(!m_harness->isShown("tlo.settings.launchMessage"));

    // Turning it off never warns, even when refused; the switch shows the engine's "on".
    m_engine->refuseSettings = true;
    QVERIFY(m_harness->click("tlo.settings.launchAtLogin"));
    QVERIFY(toggle->property("checked").toBool());
    QVERIFY(!m_harness->isShown("tlo.settings.launchMessage"));

    // The binding to the engine survived the flips: a change made elsewhere shows.
    m_engine->refuseSettings = false;
    m_engine->changeSettings([](EngineSettings &s) { s.launchAtLogin = false; });
    QVERIFY(!toggle->property("checked").toBool());
}

void TestSettings::launchAtLoginRefusedByTheSystem()
{
    // The live engine with its real login item, on a session whose autostart folder cannot
    // be made (a file stands in its place).
    TempHome home;
    const QString autostart = home.configHome() + "/autostart";
    QVERIFY(QDir().mkpath(home.configHome()));
    {
        QFile blocker(autostart);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    if (ffmpeg.isEmpty() || ffprobe.isEmpty())
        QSKIP("the live engine needs ffmpeg and ffprobe");
    EngineDependencies dependencies = EngineDependencies::live(ffmpeg, ffprobe, "1.0.0");
    dependencies.systemLog = nullptr;
    auto opened = LiveEngine::open(std::move(dependencies));
    QVERIFY(opened);
    std::unique_ptr<LiveEngine> engine = std::move(opened.value());
    // A fresh installation asks for launch at login; switch it off first (nothing to remove).
    QVERIFY(engine->settings().launchAtLogin);

    ScreenHarness harness(*engine);
    QVERIFY(harness.load("Tavrine.Screens", "SettingsView", {}, QSize(760, 1800)));
    QQuickItem *toggle = harness.item("tlo.settings.launchAtLogin");
    QVERIFY(toggle->property("checked").toBool());
    QVERIFY(harness.click("tlo.settings.launchAtLogin"));
    QVERIFY(!engine->settings().launchAtLogin);
    QVERIFY(!toggle->property("checked").toBool());
    QVERIFY(!harness.isShown("tlo.settings.launchMessage"));

    // Switching it on fails: the engine keeps it off, the switch springs back, the warning shows.
    QVERIFY(harness.click("tlo.settings.launchAtLogin"));
    QVERIFY(!engine->settings().launchAtLogin);
    QVERIFY(!toggle->property("checked").toBool());
    QVERIFY(harness.isShown("tlo.settings.launchMessage"));
    QCOMPARE(harness.text("tlo.settings.launchMessage"), launchRefused);
}

void TestSettings::diagnosticsCopiedTwice()
{
    load();
    SettingsViewModel *model = viewModel();
    QVERIFY(model);
    QCOMPARE(model->copyConfirmationDuration(), 3000);
    QSignalSpy changes(model, &SettingsViewModel::copiedDiagnosticsChanged);

    // The first press's time ends first; the second press, made while the confirmation shows,
    // neither cancels nor extends it.
    model->setCopyConfirmationDuration(100);
    QVERIFY(m_harness->click("tlo.settings.diagnostics"));
    QVERIFY(m_harness->isShown("tlo.settings.diagnosticsCopied"));
    model->setCopyConfirmationDuration(400);
    QVERIFY(m_harness->click("tlo.settings.diagnostics"));
    // A timer of the same length started after the second press's ends after it, however late
    // both run: once it has, the second press's time is surely up.
    QObject clock;
    bool secondTimeUp = false;
    QTimer::singleShot(model->copyConfirmationDuration(), &clock, [&secondTimeUp] { secondTimeUp = true; });
    QVERIFY(m_harness->isShown("tlo.settings.diagnosticsCopied"));
    QCOMPARE(m_harness->text("tlo.settings.diagnosticsCopied"),
             QString("Copiado! Cole na conversa com o responsável."));
    QTRY_VERIFY_WITH_TIMEOUT(!m_harness->isShown("tlo.settings.diagnosticsCopied"), 2000);
    // The second timer ends without showing anything again.
    QTRY_VERIFY(secondTimeUp);
    QVERIFY(!m_harness->isShown("tlo.settings.diagnosticsCopied"));
    QCOMPARE(changes.size(), 2);

    QCOMPARE(m_harness->clipboard.copies, QStringList({"Tavrine Lo 1.0.0\nlinha 2", "Tavrine Lo 1.0.0\nlinha 2"}));
    QCOMPARE(m_harness->clipboard.clears, 2);
    QCOMPARE(m_harness->announcer.announcements, QStringList({"Diagnóstico copiado", "Diagnóstico copiado"}));
}

void TestSettings::confirmationDoesNotOutliveTheScreen()
{
    load();
    QVERIFY(m_harness->click("tlo.settings.diagnostics"));
    QVERIFY(m_harness->isShown("tlo.settings.diagnosticsCopied"));
    // Leaving the section and coming back builds the screen afresh.
    load();
    QVERIFY(!m_harness->isShown("tlo.settings.diagnosticsCopied"));
}

void TestSettings::saveServer_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QUrl>("saved"); // empty: the engine is not called
    QTest::addColumn<bool>("error");

    QTest::newRow("empty") << "" << QUrl() << true;
    QTest::newRow("no scheme") << "example.com/hook" << QUrl() << true;
    QTest::newRow("plain http elsewhere") << "http://example.com/hook" << QUrl() << true;
    QTest::newRow("blanks around") << "  https://tavrine.example/api  " << QUrl("https://tavrine.example/api") << false;
    QTest::newRow("local test server") << "http://localhost:8080/x" << QUrl("http://localhost:8080/x") << false;
    // Scheme and host are lower-cased as the URL parser does; the path keeps its case.
    QTest::newRow("letter case") << "HTTPS://Tavrine.Example/Hook/ID" << QUrl("https://tavrine.example/Hook/ID") << false;
}

void TestSettings::saveServer()
{
    QFETCH(QString, typed);
    QFETCH(QUrl, saved);
    QFETCH(bool, error);

    load();
    QCOMPARE(m_harness->text("tlo.settings.server"), QString("https://example.com/hook"));
    openAdvanced();
    // An earlier error, to see it cleared.
    typeServer("nada");
    QVERIFY(m_harness->click("tlo.settings.saveServer"));
    QVERIFY(m_harness->isShown("tlo.settings.serverError"));
    QVERIFY(m_engine->calls.isEmpty());

    typeServer(typed);
    QVERIFY(m_harness->click("tlo.settings.saveServer"));
    QCOMPARE(m_harness->isShown("tlo.settings.serverError"), error);
    if (error) {
        QCOMPARE(m_harness->text("tlo.settings.serverError"), invalidServer);
        QVERIFY(m_engine->calls.isEmpty());
        QCOMPARE(m_engine->settings().serverURL, QUrl("https://example.com/hook"));
    } else {
        QCOMPARE(m_engine->calls, (QList<TestEngine::Call>{{"updateSettings", {}}}));
        QCOMPARE(m_engine->settings().serverURL, saved);
    }
    // The field keeps what was typed, blanks and letter case included.
    QCOMPARE(m_harness->text("tlo.settings.server"), typed);
}

void TestSettings::serverRefusedByTheEngine()
{
    load();
    openAdvanced();
    m_engine->refuseSettings = true;
    typeServer("https://outro.example/hook");
    QVERIFY(m_harness->click("tlo.settings.saveServer"));
    QCOMPARE(m_engine->calls.size(), 1);
    QCOMPARE(m_engine->settings().serverURL, QUrl("https://example.com/hook"));
    QVERIFY(m_harness->isShown("tlo.settings.serverError"));
    QCOMPARE(m_harness->text("tlo.settings.serverError"), invalidServer);
    QCOMPARE(m_harness->text("tlo.settings.server"), QString("https://outro.example/hook"));
}

void TestSettings::resetServer()
{
    m_engine->setSettings(settings(false, EngineSettings::productionServerURL()));
    load();
    openAdvanced();
    typeServer("ftp://x");
    QVERIFY(m_harness->click("tlo.settings.saveServer"));
    QVERIFY(m_harness->isShown("tlo.settings.serverError"));

    // Already the default: the engine is still asked, the field refilled, the error cleared.
    QVERIFY(m_harness->click("tlo.settings.resetServer"));
    QCOMPARE(m_engine->calls, (QList<TestEngine::Call>{{"updateSettings", {}}}));
    QCOMPARE(m_engine->settings().serverURL, EngineSettings::productionServerURL());
    QCOMPARE(m_harness->text("tlo.settings.server"), EngineSettings::productionServerURL().toString());
    QVERIFY(!m_harness->isShown("tlo.settings.serverError"));

    // The field shows the default after a typed change, too.
    typeServer("https://a.example");
    QVERIFY(m_harness->click("tlo.settings.resetServer"));
    QCOMPARE(m_harness->text("tlo.settings.server"), EngineSettings::productionServerURL().toString());
}

void TestSettings::returnInTheServerField()
{
    load();
    openAdvanced();
    typeServer("https://novo.example/hook");
    m_harness->pressKey(Qt::Key_Return);
    m_harness->pressKey(Qt::Key_Enter);
    QVERIFY(m_engine->calls.isEmpty());
    QCOMPARE(m_engine->settings().serverURL, QUrl("https://example.com/hook"));
    QVERIFY(!m_harness->isShown("tlo.settings.serverError"));
    QCOMPARE(m_harness->text("tlo.settings.server"), QString("https://novo.example/hook"));
}

void TestSettings::tabKeepsTheFocusInView()
{
    load();
    openAdvanced();
    // Down to the window's own height: the licence buttons lie far below the fold.
    m_harness->view().resize(760, 620);
    auto *scroll = m_harness->item("tlo.settings.scroll");
    QVERIFY(scroll);
    QTRY_COMPARE(scroll->height(), 620.0);
    QQuickWindow &window = m_harness->view();
    // Each control the keyboard reaches lies wholly in the visible part, ring and all.
    const auto checkFocusInView = [&](const char *key) {
        QQuickItem *focused = window.activeFocusItem();
        QVERIFY(focused);
        const QRectF shown = focused->mapRectToItem(scroll, focused->boundingRect());
        QVERIFY2(shown.top() >= 0 && shown.bottom() <= scroll->height(),
                 qPrintable(QString("%1 to %2 (\"%3\"): %4 to %5 in a view %6 high")
                                .arg(key, focused->objectName(), focused->property("text").toString())
                                .arg(shown.top())
                                .arg(shown.bottom())
                                .arg(scroll->height())));
        if (focused->property("visualFocus").isValid())
            QVERIFY(focused->property("visualFocus").toBool());
    };

    QList<QQuickItem *> chain;
    for (int press = 0; press < 40; ++press) {
        m_harness->pressKey(Qt::Key_Tab);
        checkFocusInView("Tab");
        if (QTest::currentTestFailed())
            return;
        if (!chain.isEmpty() && window.activeFocusItem() == chain.first())
            break;
        chain.append(window.activeFocusItem());
    }
    QVERIFY(std::any_of(chain.cbegin(), chain.cend(), [](const QQuickItem *item) {
        return item->objectName() == QString("tlo.about.showLicense.whisper.cpp");
    }));
    // Back round the other way, from the first control to the last and up to the first again.
    for (qsizetype i = 0; i < chain.size(); ++i) {
        m_harness->pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        checkFocusInView("Shift+Tab");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(window.activeFocusItem(), chain.at(chain.size() - 1 - i));
    }
}

void TestSettings::screenshot()
{
    EngineSettings s = settings();
    s.recordingsFolder = QUrl::fromLocalFile(QDir::homePath() + "/Vídeos/OBS");
    m_engine->setSettings(s);
    m_engine->setModel(ModelState::Downloading{0.37, 37, 100});
    QVERIFY(m_harness->load("Tavrine.Screens", "SettingsView", {}, QSize(760, 1500)));
    m_engine->refuseSettings = true;
    QVERIFY(m_harness->click("tlo.settings.launchAtLogin"));
    QVERIFY(m_harness->isShown("tlo.settings.launchMessage"));
    QVERIFY(m_harness->click("tlo.settings.diagnostics"));
    openAdvanced();
    typeServer("http://exemplo.com");
    QVERIFY(m_harness->click("tlo.settings.saveServer"));
    m_harness->saveScreenshot("settings-screen");
}

} // namespace tavrine::test

TAVRINE_SCREEN_TEST_MAIN(tavrine::test::TestSettings)
#include "tst_settings.moc"

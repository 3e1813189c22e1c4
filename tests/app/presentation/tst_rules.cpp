/*
 * Checks the small presentation rules around the engine: which root screen is shown, the order and
 * names of the main sections, and parsing of a typed server address. It also covers the menu bar
 * text and icon per engine status, model download guidance, and the warning when launch at login
 * is not honoured. Each rule is a pure function tested from a data table, except rootRoute, which
 * reads a TestEngine whose settings and model state are set first. The server address test also
 * ties the screen's parser to EngineSettings::isAllowedServerURL.
 */
#include "Model/EngineSettings.h"
#include "Presentation/AdvancedServer.h"
#include "Presentation/MainSection.h"
#include "Presentation/MenuBarPresentation.h"
#include "Presentation/ModelGuidance.h"
#include "Presentation/RootRoute.h"
#include "Presentation/SettingsFeedback.h"

#include "support/RecordingFixtures.h"
#include "support/TestEngine.h"

#include <QtTest>

Q_DECLARE_METATYPE(tavrine::ModelState)
Q_DECLARE_METATYPE(tavrine::RootRoute)
Q_DECLARE_METATYPE(tavrine::EngineStatus)
Q_DECLARE_METATYPE(tavrine::ModelFailure)
Q_DECLARE_METATYPE(std::optional<QString>)

using namespace tavrine;

namespace tavrine::test {

class TestRules : public QObject {
    Q_OBJECT

private slots:
    void rootRoute_data();
    void rootRoute();
    void mainSections();
    void mainSectionFromRawValue_data();
    void mainSectionFromRawValue();
    void serverAddress_data();
    void serverAddress();
    void menuBar_data();
    void menuBar();
    void modelGuidance_data();
    void modelGuidance();
    void launchAtLoginFeedback_data();
    void launchAtLoginFeedback();
};

// Only the first row reaches main, where the folder is set and the model is Ready. Any download,
// verification or failure state keeps the welcome screen even with a folder.
void TestRules::rootRoute_data()
{
    QTest::addColumn<bool>("hasFolder");
    QTest::addColumn<ModelState>("model");
    QTest::addColumn<RootRoute>("route");

    QTest::newRow("folder, model ready") << true << ModelState(ModelState::Ready{}) << RootRoute::main;
    QTest::newRow("no folder, model ready") << false << ModelState(ModelState::Ready{}) << RootRoute::welcome;
    QTest::newRow("folder, no model") << true << ModelState(ModelState::NotDownloaded{}) << RootRoute::welcome;
    // Downloading at 0.99 with nearly equal byte counts still routes to welcome, so progress alone
    // never lets the user through.
    QTest::newRow("folder, downloading") << true << ModelState(ModelState::Downloading{0.99, 568300783, 574041195})
                                         << RootRoute::welcome;
    QTest::newRow("folder, verifying") << true << ModelState(ModelState::Verifying{}) << RootRoute::welcome;
    QTest::newRow("folder, download failed")
        << true << ModelState(ModelState::Failed{ModelFailure::network}) << RootRoute::welcome;
    QTest::newRow("nothing yet") << false << ModelState(ModelState::NotDownloaded{}) << RootRoute::welcome;
}

void TestRules::rootRoute()
{
    QFETCH(bool, hasFolder);
    QFETCH(ModelState, model);
    QFETCH(RootRoute, route);

    // Settings other than the folder stay fixed, so only hasFolder and the model state vary
    // between rows.
    TestEngine engine(day(u"2025-03-09"));
    engine.setSettings(EngineSettings{
        .recordingsFolder = hasFolder ? std::optional(QUrl::fromLocalFile(QStringLiteral("/srv/gravacoes/")))
                                      : std::nullopt,
        .launchAtLogin = true,
        .serverURL = EngineSettings::productionServerURL(),
    });
    engine.setModel(model);
    QCOMPARE(tavrine::rootRoute(engine), route);
}

void TestRules::mainSections()
{
    // Declaration order is the sidebar's order and that of its shortcuts.
    const auto sections = allCases<MainSection>();
    // The count pins the number of sections at three, so adding one means updating this test along
    // with the order checks below.
    QCOMPARE(sections.size(), 3u);
    QCOMPARE(sections[0], MainSection::today);
    QCOMPARE(sections[1], MainSection::history);
    QCOMPARE(sections[2], MainSection::settings);

    // rawValue is the id that fromRawValue accepts back; title is the shown label, which the
    // parsing rows below show is not accepted as an id.
    QCOMPARE(rawValue(MainSection::today), u"today");
    QCOMPARE(title(MainSection::today), u"Hoje");
    QCOMPARE(symbol(MainSection::today), QLatin1String("sun.max"));
    QCOMPARE(rawValue(MainSection::history), u"history");
    QCOMPARE(title(MainSection::history), u"Histórico");
    QCOMPARE(symbol(MainSection::history), QLatin1String("clock.arrow.circlepath"));
    QCOMPARE(rawValue(MainSection::settings), u"settings");
    QCOMPARE(title(MainSection::settings), u"Ajustes");
    QCOMPARE(symbol(MainSection::settings), QLatin1String("gearshape"));
}

void TestRules::mainSectionFromRawValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("section"); // -1: none

    QTest::newRow("today") << "today" << int(MainSection::today);
    QTest::newRow("history") << "history" << int(MainSection::history);
    QTest::newRow("settings") << "settings" << int(MainSection::settings);
    // Parsing is an exact match: a different case, a trailing blank, the localized title and the
    // empty string are all refused.
    QTest::newRow("capital first letter") << "Today" << -1;
    QTest::newRow("trailing blank") << "settings " << -1;
    QTest::newRow("title instead of id") << "Hoje" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestRules::mainSectionFromRawValue()
{
    QFETCH(QString, text);
    QFETCH(int, section);

    // An empty optional is mapped to -1 so it can be compared with the int column.
    const auto parsed = fromRawValue<MainSection>(text);
    QCOMPARE(parsed ? int(*parsed) : -1, section);
}

void TestRules::serverAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("accepted"); // empty: refused

    QTest::newRow("https") << "https://example.com/webhook/tavrine-lo-app"
                           << "https://example.com/webhook/tavrine-lo-app";
    // Blanks and tabs around the text are trimmed before parsing, and so are Unicode spaces such
    // as no-break and em spaces.
    QTest::newRow("blanks and tabs around") << " \t https://example.com/hook\t  "
                                            << "https://example.com/hook";
    QTest::newRow("no-break spaces around") << "\u00a0https://example.com/hook\u2003"
                                            << "https://example.com/hook";
    // Scheme and host are case-insensitive and come back lower-cased; the rest keeps its case.
    QTest::newRow("capitals") << "HTTPS://EXAMPLE.COM/Hook?Key=Value"
                              << "https://example.com/Hook?Key=Value";
    // https is accepted for any host and port, while plain http is accepted only for localhost, in
    // any case, and exactly 127.0.0.1.
    QTest::newRow("https, any host and port") << "https://192.168.0.10:8443/x"
                                              << "https://192.168.0.10:8443/x";
    QTest::newRow("http to localhost with port and path") << "http://localhost:8080/webhook/test"
                                                          << "http://localhost:8080/webhook/test";
    QTest::newRow("http to LOCALHOST") << "http://LOCALHOST:8080/x"
                                       << "http://localhost:8080/x";
    QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1/x"
                                       << "http://127.0.0.1/x";

    // The engine refuses plain http to the IPv6 loopback, so the screen refuses it too.
    QTest::newRow("http to the IPv6 loopback") << "http://[::1]:8080/x"
                                               << "";
    // Plain http is refused for every other host, including private network addresses and other
    // 127 addresses such as 127.0.0.2.
    QTest::newRow("http to the local network") << "http://192.168.0.10/x"
                                               << "";
    QTest::newRow("http to 127.0.0.2") << "http://127.0.0.2/x"
                                       << "";
    // Schemes other than http and https are refused, and so is text without a scheme even when it
    // reads like host and port.
    QTest::newRow("ftp") << "ftp://example.com/x"
                         << "";
    QTest::newRow("file") << "file:///tmp/x"
                          << "";
    QTest::newRow("host and port without scheme") << "example.com:8080"
                                                  << "";
    QTest::newRow("localhost and port without scheme") << "localhost:8080"
                                                       << "";
    // A missing host, a blank left inside the host or path, and a trailing line break, which
    // trimming does not remove, each make the address refused.
    QTest::newRow("https without host") << "https:///path"
                                        << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only blanks") << " \t "
                                 << "";
    QTest::newRow("blank inside the host") << "https://exa mple.com/"
                                           << "";
    QTest::newRow("blank inside the path") << "https://example.com/a b"
                                           << "";
    QTest::newRow("line break is not trimmed") << "https://example.com/hook\n"
                                               << "";
    QTest::newRow("not a URL") << "::::"
                               << "";
}

void TestRules::serverAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, accepted);

    const std::optional<QUrl> url = AdvancedServer::parse(typed);
    // A refused address becomes an empty string, which matches the empty expected column.
    QCOMPARE(url ? url->toString() : QString(), accepted);
    // Whatever the screen accepts, the engine keeps.
    if (url)
        QVERIFY(EngineSettings::isAllowedServerURL(*url));
}

void TestRules::menuBar_data()
{
    // Each of the three statuses has its own label and icon name, and every label keeps the same
    // app-name prefix.
    QTest::addColumn<EngineStatus>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("symbol");

    QTest::newRow("idle") << EngineStatus::idle << "Tavrine Lo: tudo em dia"
                          << "mic";
    QTest::newRow("working") << EngineStatus::working << "Tavrine Lo: trabalhando"
                             << "waveform";
    QTest::newRow("attention") << EngineStatus::attention << "Tavrine Lo: precisa de atenção"
                               << "exclamationmark.circle.fill";
}

void TestRules::menuBar()
{
    QFETCH(EngineStatus, status);
    QFETCH(QString, label);
    QFETCH(QString, symbol);
    QCOMPARE(MenuBarPresentation::label(status), label);
    QCOMPARE(MenuBarPresentation::symbol(status), symbol);
}

void TestRules::modelGuidance_data()
{
    // Each model failure has its own guidance, and insufficientDisk also states the free space
    // needed.
    QTest::addColumn<ModelFailure>("failure");
    QTest::addColumn<QString>("text");

    QTest::newRow("insufficientDisk")
        << ModelFailure::insufficientDisk
        << "Espaço insuficiente: são necessários 2 GB livres. Apague arquivos grandes, como gravações antigas, e "
           "tente de novo.";
    QTest::newRow("checksumMismatch") << ModelFailure::checksumMismatch
                                      << "O download do reconhecimento de voz veio com defeito. Tente de novo.";
    QTest::newRow("network") << ModelFailure::network
                             << "Sem internet para baixar o reconhecimento de voz. Confira a conexão e tente de novo.";
}

void TestRules::modelGuidance()
{
    QFETCH(ModelFailure, failure);
    QFETCH(QString, text);
    QCOMPARE(ModelGuidance::message(failure), text);
}

void TestRules::launchAtLoginFeedback_data()
{
    QTest::addColumn<bool>("requested");
    QTest::addColumn<bool>("actual");
    QTest::addColumn<std::optional<QString>>("text");

    // A message appears only when the switch was turned on and the system did not honour it;
    // turning the switch off while the system keeps it on gives no message.
    QTest::newRow("switched on, system refused")
        << true << false
        << std::optional(QStringLiteral("O sistema não deixou abrir o Tavrine Lo sozinho. Confira os aplicativos de "
                                        "início de sessão nas configurações do sistema."));
    QTest::newRow("switched on, honoured") << true << true << std::optional<QString>();
    QTest::newRow("switched off, honoured") << false << false << std::optional<QString>();
    QTest::newRow("switched off, still on") << false << true << std::optional<QString>();
}

void TestRules::launchAtLoginFeedback()
{
    QFETCH(bool, requested);
    QFETCH(bool, actual);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(SettingsFeedback::launchAtLogin(requested, actual), text);
}

} // namespace tavrine::test

QTEST_GUILESS_MAIN(tavrine::test::TestRules)
#include "tst_rules.moc"

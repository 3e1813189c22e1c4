/*
 * Runs each MockScenario through the presentation layer and checks what the screens show.
 * everyScenario builds a MockEngine for the scenario and checks the root route and that the menu
 * bar label is not empty. It then checks the today screen's steps, message, tone and action for
 * the newest recording, and basic rules for every history row. historyRows pins down, entry by
 * entry, the day texts, titles, statuses and actions of the history scenario.
 */
#include "Engine/MockEngine.h"
#include "Presentation/HistoryRowPresentation.h"
#include "Presentation/MenuBarPresentation.h"
#include "Presentation/RootRoute.h"
#include "Presentation/TodayPresentation.h"

#include "PresentationFixture.h"

#include <QtTest>

#include <chrono>

Q_DECLARE_METATYPE(tavrine::MockScenario)
Q_DECLARE_METATYPE(tavrine::RootRoute)
Q_DECLARE_METATYPE(tavrine::TLOStatusTone)

using namespace tavrine;
using namespace std::chrono_literals;

namespace tavrine::test {

namespace {

// Returns the first recording, which the history scenario's order shows to be the newest; with no
// recordings it gives nullopt and the today screen is built without one.
std::optional<Recording> latest(const TavrineEngine &engine)
{
    if (engine.recordings().isEmpty())
        return std::nullopt;
    return engine.recordings().first();
}

} // namespace

// Every scenario of the simulated engine, turned into what the screens show.
class TestScenarios : public QObject {
    Q_OBJECT

private slots:
    void everyScenario_data();
    void everyScenario();
    void historyRows();
};

void TestScenarios::everyScenario_data()
{
    QTest::addColumn<MockScenario>("scenario");
    QTest::addColumn<RootRoute>("route");
    QTest::addColumn<QString>("message");
    QTest::addColumn<TLOStatusTone>("tone");
    // The action is stored as an int, as in the history test; the default none means no action is
    // expected.
    QTest::addColumn<int>("action");

    const QString empty = QStringLiteral("Assim que uma gravação terminar, ela aparece aqui.");
    const QString askTitle = QStringLiteral("Gravação encontrada. Qual é o título da tavrine?");
    const QString sentText = QStringLiteral("Recebido pelo servidor ✅ As capas chegam no grupo em alguns minutos; se "
                                            "algo falhar, o aviso também aparece no grupo.");
    const auto neutral = TLOStatusTone::neutral;
    const auto working = TLOStatusTone::working;
    const auto attention = TLOStatusTone::attention;
    const auto success = TLOStatusTone::success;
    const auto welcome = RootRoute::welcome;
    const auto main = RootRoute::main;

    const auto row = [](MockScenario s, RootRoute route, const QString &message, TLOStatusTone tone,
                        Expect action = Expect::none) {
        // Each data row is named after the scenario's own name, so a failure points straight at
        // its scenario.
        QTest::newRow(qPrintable(s.name())) << s << route << message << tone << int(action);
    };
    using S = MockScenario;
    // The four model-setup scenarios stay on welcome and show the same empty message and neutral
    // tone as idle.
    row(S::welcome, welcome, empty, neutral);
    row(S::downloadingModel, welcome, empty, neutral);
    row(S::verifyingModel, welcome, empty, neutral);
    row(S::modelFailed, welcome, empty, neutral);
    row(S::idle, main, empty, neutral);
    // Pending titles ask for one and offer answerTitle on this screen, unlike the history rows,
    // which never offer it.
    row(S::titlePending, main, askTitle, working, Expect::answerTitle);
    row(S::titlePendingTranscriptionDone, main, askTitle, working, Expect::answerTitle);
    row(S::extracting, main, "Preparando o áudio para transcrever…", working);
    row(S::transcribing, main, "Transcrevendo aqui mesmo. Pode continuar usando o computador.", working);
    row(S::sending, main, "Enviando a transcrição…", working);
    row(S::retryingOffline, main, "Sem internet. Vamos enviar assim que a conexão voltar.", working);
    row(S::retryingServer, main, "O servidor não respondeu. Vamos tentar de novo em instantes.", working);
    row(S::sent, main, sentText, success);
    row(S::sentExisting, main, "Recebido pelo servidor ✅ Esta capa já tinha sido feita; nada será gerado de novo.",
        success);
    row(S::needsAttentionRejected, main, "O título é longo demais para caber na capa. Encurte e tente de novo.",
        attention, Expect::fixTitle);
    // Too large and day out of range point to the history from here, while the history rows for
    // the same cases give no action.
    row(S::needsAttentionTooLarge, main, "A transcrição é grande demais para enviar.", attention, Expect::openHistory);
    // A short transcript and missing audio need attention but expect no action.
    row(S::needsAttentionShortTranscript, main,
        "A transcrição ficou curta demais. Confira se a gravação tem a tavrine.", attention);
    row(S::needsAttentionDayOutOfRange, main, "A data precisa ser de hoje ou de até 7 dias atrás.", attention,
        Expect::openHistory);
    row(S::failedNoAudio, main, "Não encontramos áudio nesta gravação. Confira se o microfone estava ligado no OBS.",
        attention);
    row(S::failedModelUnavailable, main,
        "O reconhecimento de voz não está pronto. Use o botão abaixo para baixá-lo de novo.", attention,
        Expect::downloadModel);
    row(S::ignored, main,
        "A última gravação foi marcada como “não é tavrine”. Se foi engano, arraste o vídeo aqui embaixo.", neutral);
    // The history scenario's newest recording was sent, so the today screen shows the same text as
    // the sent scenario.
    row(S::history, main, sentText, success);
}

void TestScenarios::everyScenario()
{
    QFETCH(MockScenario, scenario);
    QFETCH(RootRoute, route);
    QFETCH(QString, message);
    QFETCH(TLOStatusTone, tone);
    QFETCH(int, action);

    // The engine is built for sunday with a zero duration as its third argument.
    const MockEngine engine(scenario, sunday, 0ms);
    QCOMPARE(rootRoute(engine), route);
    QVERIFY(!MenuBarPresentation::label(engine.status()).isEmpty());

    const TodayPresentation today = TodayPresentation::make(latest(engine), engine.isOnline(), engine.today());
    // Six steps are expected in every scenario, whatever its state.
    QCOMPARE(today.steps.size(), 6);
    QCOMPARE(today.message, message);
    QCOMPARE(today.tone, tone);
    // With no recordings no action is expected at all; otherwise Expect is expanded against the
    // newest recording so that actions carry its id.
    QCOMPARE(today.action, latest(engine) ? expectedAction(Expect(action), *latest(engine)) : std::nullopt);

    for (const Recording &r : engine.recordings()) {
        const HistoryRowPresentation row(r, engine.today());
        QCOMPARE(row.id, r.id);
        QVERIFY(!row.dayText.isEmpty());
        QVERIFY(!row.title.isEmpty());
        QVERIFY(!row.subtitle.isEmpty());
        QVERIFY(!row.statusText.isEmpty());
        // No history row may offer openHistory, since that would send the user to the screen the
        // row is already on.
        QVERIFY(!row.action || !row.action->is<TodayAction::OpenHistory>());
    }
}

void TestScenarios::historyRows()
{
    const MockEngine engine(MockScenario::history, sunday, 0ms);

    QStringList days, titles, statuses;
    QList<std::optional<TodayAction>> actions;
    for (const Recording &r : engine.recordings()) {
        const HistoryRowPresentation row(r, engine.today());
        days.append(row.dayText);
        titles.append(row.title);
        statuses.append(row.statusText);
        actions.append(row.action);
    }
    // Days run from newest to oldest, one per recording, twelve in all; the last step skips a day
    // on which no recording exists.
    QCOMPARE(days, (QStringList{"Hoje", "Ontem", "sex., 7 de mar.", "qui., 6 de mar.", "qua., 5 de mar.",
                                "ter., 4 de mar.", "seg., 3 de mar.", "dom., 2 de mar.", "sáb., 1 de mar.",
                                "sex., 28 de fev.", "qui., 27 de fev.", "ter., 25 de fev."}));
    // The sixth recording has no title and gets the generated one, matching its "Não é tavrine"
    // status.
    QCOMPARE(titles, (QStringList{"VAIDADE DAS VAIDADES", "O SEMEADOR SAIU A SEMEAR", "QUEM DIZEM QUE EU SOU?",
                                  "EU SOU O PÃO DA VIDA", "NÃO TENHAIS MEDO", "Gravação de ter., 4 de mar., às 09:00",
                                  "A PORTA ESTREITA", "O BOM PASTOR", "PERDOAI SETENTA VEZES SETE",
                                  "A CASA SOBRE A ROCHA", "VINDE A MIM", "SEM TÍTULO"}));
    QCOMPARE(statuses, (QStringList{"Recebido", "Recebido", "Capa já existia", "Recebido", "Servidor indisponível",
                                    "Não é tavrine", "Não transcrita", "Não transcrita", "Não transcrita",
                                    "Não transcrita", "Não transcrita", "Recebido"}));

    const QList<Recording> &r = engine.recordings();
    const std::optional<TodayAction> none;
    // Only indices 8 to 10 offer an action: the two retries carry the id of their own recording,
    // and index 9 asks to download the model instead.
    QCOMPARE(actions, (QList<std::optional<TodayAction>>{none, none, none, none, none, none, none, none,
                                                         TodayAction::Retry{r[8].id}, TodayAction::DownloadModel{},
                                                         TodayAction::Retry{r[10].id}, none}));

    // The ignored recording's subtitle is its own file name rather than a name built from its day.
    QCOMPARE(HistoryRowPresentation(r[5], engine.today()).subtitle, u"teste-microfone.mov");
    // Index 7 has the too-short detail but no action, unlike the failures at indices 8 and 10.
    QCOMPARE(HistoryRowPresentation(r[7], engine.today()).detail,
             std::optional(QStringLiteral("A gravação tem menos de 1 minuto de áudio. Se foi engano, arraste o vídeo "
                                          "certo na tela Hoje.")));
}

} // namespace tavrine::test

QTEST_GUILESS_MAIN(tavrine::test::TestScenarios)
#include "tst_scenarios.moc"

/*
 * Pins the user-facing Portuguese texts of the model layer. It covers fixed messages for
 * transcription, submission, retry, model-download and import outcomes, plus the server error-code
 * table. It also checks how a ServerRejection turns its status, optional code and optional server
 * words into a message and a title-problem flag, and, through AttentionReason, into retryability
 * and a suggested action. Each *_data slot builds rows that Qt feeds one at a time to the slot of
 * the same name. The remaining slots check the 300-scalar cut on server words, the texts of
 * locally raised attention reasons, and ModelState kinds and equality.
 */
#include "Model/AttentionReason.h"
#include "Model/ImportError.h"
#include "Model/ModelState.h"
#include "Model/RecordingStates.h"
#include "support/RecordingFixtures.h"

#include <QTest>

using namespace tavrine;
using namespace tavrine::test;

// Registers ServerRejection with Qt's meta-type system so it can be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(tavrine::ServerRejection)

class MessagesTest : public QObject {
    Q_OBJECT

private slots:
    void fixedTexts_data();
    void fixedTexts();
    void serverTable();
    void rejection_data();
    void rejection();
    void serverWordsAreCutAt300Scalars();
    void attentionReasons();
    void modelState();
};

void MessagesTest::fixedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Expected texts are decoded as UTF-8, so the accented literals compare with the QString
    // messages character by character.
    const auto row = [](const char *name, const QString &text, const char *expected) {
        QTest::newRow(name) << text << QString::fromUtf8(expected);
    };
    row("noAudio", message(TranscriptionFailure::noAudio), "Não encontramos áudio nesta gravação.");
    row("tooShort", message(TranscriptionFailure::tooShort), "A gravação tem menos de 1 minuto de áudio.");
    row("unreadable", message(TranscriptionFailure::unreadable),
        "Não conseguimos abrir esta gravação. O arquivo pode estar danificado.");
    row("modelUnavailable", message(TranscriptionFailure::modelUnavailable),
        "O modelo de transcrição não está pronto. Baixe-o de novo nos Ajustes.");
    row("engineError", message(TranscriptionFailure::engineError), "A transcrição falhou. Tente de novo.");
    row("new", message(SubmissionResult::new_),
        "Recebido pelo servidor \u2705 As capas chegam no grupo em alguns minutos; se algo falhar, o aviso também "
        "aparece no grupo.");
    row("attached", message(SubmissionResult::attached),
        "Recebido pelo servidor \u2705 A transcrição foi juntada ao pedido feito no grupo; as capas chegam em "
        "alguns minutos.");
    row("existing", message(SubmissionResult::existing), "Essa tavrine já tinha sido recebida. Nada foi gerado de novo.");
    row("duplicateSubmission", message(SubmissionResult::duplicateSubmission), "Recebido pelo servidor \u2705");
    row("offline", message(RetryReason::offline), "Sem internet. Vamos enviar assim que a conexão voltar.");
    row("serverUnavailable", message(RetryReason::serverUnavailable),
        "O servidor não respondeu. Vamos tentar de novo em instantes.");
    row("insufficientDisk", message(ModelFailure::insufficientDisk), "Espaço insuficiente: são necessários 2 GB livres.");
    row("checksumMismatch", message(ModelFailure::checksumMismatch),
        "O download do modelo veio com defeito. Tente de novo.");
    row("network", message(ModelFailure::network), "Sem conexão para baixar o modelo. Tente de novo.");
    row("unsupportedFormat", message(ImportError::unsupportedFormat),
        "Este tipo de arquivo não é aceito. Use um vídeo ou áudio.");
    row("import unreadable", message(ImportError::unreadable), "Não conseguimos abrir este arquivo.");
}

void MessagesTest::fixedTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
    // Each message must already be in Normalization Form C, with accented letters as single
    // precomposed code points rather than a base letter plus a combining mark.
    QCOMPARE(text, text.normalized(QString::NormalizationForm_C));
}

void MessagesTest::serverTable()
{
    // One shared text covers the two codes that point at a malformed request from the app.
    const QString updateApp = QStringLiteral("O app enviou dados num formato inesperado. Atualize o Tavrine Lo.");
    const QHash<QString, QString> expected{
        {"payload_too_large", QStringLiteral("A transcrição é grande demais para enviar.")},
        {"invalid_body", updateApp},
        {"unsupported_schema", QStringLiteral("Esta versão do app não é mais aceita. Atualize o Tavrine Lo.")},
        {"invalid_submission_id", updateApp},
        {"invalid_title", QStringLiteral("O título não é válido. Corrija e tente de novo.")},
        {"title_does_not_fit", QStringLiteral("O título é longo demais para caber na capa. Encurte e tente de novo.")},
        {"invalid_day", QStringLiteral("A data precisa ser de hoje ou de até 7 dias atrás.")},
        {"transcript_too_short",
         QStringLiteral("A transcrição ficou curta demais. Confira se a gravação tem a tavrine.")},
        {"transcript_too_long", QStringLiteral("A gravação é longa demais para uma tavrine.")},
        {"invalid_transcript", QStringLiteral("A transcrição tem caracteres inesperados. Atualize o Tavrine Lo.")},
    };
    // Whole-table equality: a missing, extra or changed code fails, so adding a code means adding
    // it here.
    QCOMPARE(ServerRejection::messages(), expected);
}

// A known code picks its table text, and trimmed, non-blank server words replace it. Without a
// known code, status 413 gives the too-large text and any other status the generic one. Only known
// title codes are title problems, and in these rows only the generic text is retryable.
void MessagesTest::rejection_data()
{
    QTest::addColumn<ServerRejection>("rejection");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("titleProblem");
    QTest::addColumn<bool>("retryable");

    const QString generic = QStringLiteral("O servidor recusou o envio. Confira o título e a data.");
    const QString tooLarge = QStringLiteral("A transcrição é grande demais para enviar.");
    const QString doesNotFit = QStringLiteral("O título é longo demais para caber na capa. Encurte e tente de novo.");

    QTest::newRow("known title code, no server words")
        << ServerRejection{422, "title_does_not_fit", std::nullopt} << doesNotFit << true << false;
    // Surrounding tabs, CR/LF, spaces and the paragraph separator are trimmed before the words are
    // shown.
    QTest::newRow("known code, server words with blanks and line feeds around them")
        << ServerRejection{422, "title_does_not_fit", " \n\t Título grande demais.\r\n \u2029"}
        << "Título grande demais." << true << false;
    // No-break and ideographic spaces also count as blank, so the table text is used.
    QTest::newRow("known code, server words only blanks and line feeds")
        << ServerRejection{422, "title_does_not_fit", " \n\u00a0\u3000\r\n"} << doesNotFit << true << false;
    QTest::newRow("known code, empty server words")
        << ServerRejection{422, "invalid_title", ""} << "O título não é válido. Corrija e tente de novo." << true
        << false;
    // An unknown code falls back on the status, so 413 still gives the too-large text.
    QTest::newRow("unknown code, 413") << ServerRejection{413, "whatever", "palavras do servidor"} << tooLarge << false
                                       << false;
    QTest::newRow("unknown code, 422") << ServerRejection{422, "whatever", "palavras do servidor"} << generic << false
                                       << true;
    // Without a code, the server words are ignored even when present.
    QTest::newRow("no code, 422, server words")
        << ServerRejection{422, std::nullopt, "palavras do servidor"} << generic << false << true;
    QTest::newRow("no code, 413") << ServerRejection{413, std::nullopt, std::nullopt} << tooLarge << false << false;
    // A known code takes precedence over status 413.
    QTest::newRow("known code with 413") << ServerRejection{413, "invalid_title", std::nullopt}
                                         << "O título não é válido. Corrija e tente de novo." << true << false;
    QTest::newRow("invalid_day") << ServerRejection{422, "invalid_day", std::nullopt}
                                 << "A data precisa ser de hoje ou de até 7 dias atrás." << false << false;
    // Codes match case-sensitively, so capitals make the code unknown.
    QTest::newRow("code in capitals is unknown")
        << ServerRejection{422, "INVALID_TITLE", "palavras"} << generic << false << true;
    // Status 0 with nothing else is handled like an unknown rejection: generic and retryable.
    QTest::newRow("no request made") << ServerRejection{0, std::nullopt, std::nullopt} << generic << false << true;
}

// Each row is checked both directly and wrapped in AttentionReason::Rejected, which must report
// the same message. Retryability is read only from the wrapper. A title problem maps to fixTitle
// and anything else to noAction.
void MessagesTest::rejection()
{
    QFETCH(ServerRejection, rejection);
    QFETCH(QString, message);
    QFETCH(bool, titleProblem);
    QFETCH(bool, retryable);

    QCOMPARE(rejection.message(), message);
    QCOMPARE(rejection.isTitleProblem(), titleProblem);

    const AttentionReason reason = AttentionReason::Rejected{rejection};
    QCOMPARE(reason.message(), message);
    QCOMPARE(reason.isRetryable(), retryable);
    QCOMPARE(reason.suggestedAction(), titleProblem ? SuggestedAction::fixTitle : SuggestedAction::noAction);
}

// Server words are cut to their first 300 Unicode scalar values, counted after NFC composition.
void MessagesTest::serverWordsAreCutAt300Scalars()
{
    const auto shown = [](const QString &words) {
        return ServerRejection{422, QStringLiteral("invalid_title"), words}.message();
    };
    const QString a300 = QString(300, u'a');

    QCOMPARE(shown(a300), a300);
    // 301 ASCII letters lose only the last one.
    QCOMPARE(shown(a300 + u'b'), a300);
    // Scalars, not UTF-16 units: 300 characters outside the Basic Multilingual Plane stay whole.
    const QString notes = QString::fromUcs4(std::u32string(301, U'\U0001D11E').data(), 301);
    // Each of these scalars takes two UTF-16 units, so 300 of them are left(600) of the string.
    QCOMPARE(shown(notes), notes.left(600));
    // Scalars, not characters: the cut may fall inside a character made of several scalars.
    const QString thumb = QString::fromUcs4(U"\U0001F44D\U0001F3FD", 2);
    // 299 letters leave room for one more scalar, so only the first scalar of the pair (2 UTF-16
    // units) survives and the second is dropped.
    QCOMPARE(shown(QString(299, u'a') + thumb), QString(299, u'a') + thumb.left(2));
    // Counted after canonical composition: 300 decomposed "é" are 300 scalars once composed.
    QString decomposed;
    for (int i = 0; i < 300; ++i)
        decomposed += QStringLiteral("e\u0301");
    // 600 scalars before composition become 300 precomposed letters, exactly at the limit, so
    // nothing is cut.
    QCOMPARE(shown(decomposed), QString(300, QChar(0x00e9)));
}

// The four reasons built here reuse the table texts of the matching server codes. None is
// retryable or suggests an action.
void MessagesTest::attentionReasons()
{
    QCOMPARE(AttentionReason(AttentionReason::TooLarge{}).message(),
             QStringLiteral("A transcrição é grande demais para enviar."));
    QCOMPARE(AttentionReason(AttentionReason::TranscriptTooShort{}).message(),
             QStringLiteral("A transcrição ficou curta demais. Confira se a gravação tem a tavrine."));
    QCOMPARE(AttentionReason(AttentionReason::TranscriptTooLong{}).message(),
             QStringLiteral("A gravação é longa demais para uma tavrine."));
    QCOMPARE(AttentionReason(AttentionReason::DayOutOfRange{}).message(),
             QStringLiteral("A data precisa ser de hoje ou de até 7 dias atrás."));
    for (const AttentionReason &local :
         {AttentionReason(AttentionReason::TooLarge{}), AttentionReason(AttentionReason::TranscriptTooShort{}),
          AttentionReason(AttentionReason::TranscriptTooLong{}), AttentionReason(AttentionReason::DayOutOfRange{})}) {
        QVERIFY(!local.isRetryable());
        QCOMPARE(local.suggestedAction(), SuggestedAction::noAction);
    }
}

// kind() names the active alternative and allKinds lists every kind in order. Equality compares
// payloads, so downloads differing only in the last field are unequal. A default-constructed
// ModelState is notDownloaded.
void MessagesTest::modelState()
{
    QCOMPARE(ModelState(ModelState::Downloading{0.37, 1, 2}).kind(), QStringLiteral("downloading"));
    QVERIFY(ModelState(ModelState::Downloading{0.37, 1, 2}) != ModelState(ModelState::Downloading{0.37, 1, 3}));
    QCOMPARE(ModelState::allKinds(), (QStringList{"notDownloaded", "downloading", "verifying", "ready", "failed"}));
    QCOMPARE(ModelState(ModelState::Failed{ModelFailure::network}).kind(), QStringLiteral("failed"));
    QCOMPARE(ModelState().kind(), QStringLiteral("notDownloaded"));
}

QTEST_GUILESS_MAIN(MessagesTest)
#include "tst_messages.moc"

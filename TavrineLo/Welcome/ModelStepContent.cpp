/*
 * Builds what the welcome flow's model step shows for one speech-model state, and formats byte
 * counts for it. forState starts from default content and lets the lambda for the state's
 * alternative fill only the fields that state uses, so every other field keeps its empty default.
 * bytes formats sizes with a Brazilian Portuguese locale.
 */
#include "ModelStepContent.h"

#include "Presentation/ModelGuidance.h"
#include "Presentation/PercentText.h"

#include <QLocale>

namespace tavrine {

namespace {

// Merges several lambdas into one callable, so std::visit runs the lambda matching the type the
// variant holds.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

} // namespace

ModelStepContent ModelStepContent::forState(const ModelState &state)
{
    ModelStepContent content;
    // Each alternative of the state's variant needs a matching lambda, or the visit does not
    // compile.
    std::visit(Overloaded{
                   [&](const ModelState::NotDownloaded &) { content.startButtonTitle = QStringLiteral("Baixar agora"); },
                   [&](const ModelState::Downloading &downloading) {
                       content.showsProgress = true;
                       content.progress = downloading.progress;
                       content.progressLabel = QStringLiteral("Baixando o reconhecimento de voz");
                       // When percentText gives nothing, the line starts with the separator
                       // itself.
                       content.byteText = percentText(downloading.progress).value_or(QString()) +
                                          QStringLiteral(" \u00B7 ") + bytes(downloading.receivedBytes) +
                                          QStringLiteral(" de ") + bytes(downloading.totalBytes);
                   },
                   [&](const ModelState::Verifying &) {
                       content.showsProgress = true;
                       content.progressLabel = QStringLiteral("Conferindo o arquivo");
                       content.showsVerifyingText = true;
                   },
                   [&](const ModelState::Ready &) {
                       content.messageTone = TLOStatusTone::success;
                       content.messageText = QStringLiteral("Reconhecimento de voz pronto.");
                   },
                   [&](const ModelState::Failed &failed) {
                       content.messageTone = TLOStatusTone::attention;
                       content.messageText = ModelGuidance::message(failed.failure);
                       content.startButtonTitle = QStringLiteral("Tentar de novo");
                   },
               },
               state.value);
    return content;
}

QString ModelStepContent::bytes(qint64 count)
{
    // At most one decimal, as file sizes are read: "57,4 MB", but "574 MB" rather than
    // "574,0 MB"; whole bytes below a kilobyte, and one byte in the singular.
    static const QLocale portuguese(QStringLiteral("pt_BR"));
    // One byte takes the singular here, before the locale formatter sees it.
    if (count == 1)
        return QStringLiteral("1 byte");
    QString text = portuguese.formattedDataSize(count, 1, QLocale::DataSizeSIFormat);
    // With pt_BR's comma as the decimal point this is ",0 ", so "574,0 MB" becomes "574 MB" while
    // "57,4 MB" stays.
    const QString wholeDecimal = portuguese.decimalPoint() + QLatin1Char('0') + QLatin1Char(' ');
    text.replace(wholeDecimal, QStringLiteral(" "));
    return text;
}

} // namespace tavrine

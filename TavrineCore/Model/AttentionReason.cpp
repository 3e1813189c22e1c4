/*
 * Turns a server refusal or a failed local check into the Portuguese text shown to the user, and
 * decides whether to suggest fixing the title or retrying. All texts come from the messages()
 * table keyed by error code, so a local case and the server code of the same name show the same
 * words. Server strings are cut to storedTextLimit scalars on entry through fromServer(), and
 * shorter when shown.
 */
#include "Model/AttentionReason.h"

#include <QStringList>

namespace tavrine {

namespace {

constexpr qsizetype kServerMessageLimit = 300; // Unicode scalars

// An unknown code gives an empty string, as QHash::value does for a missing key.
QString tableText(const QString &code)
{
    return ServerRejection::messages().value(code);
}

// The first `limit` code points of the text; a surrogate pair is one code point and is never
// split.
QString firstScalars(const QString &text, qsizetype limit)
{
    qsizetype units = 0;
    // units counts UTF-16 code units and scalars counts code points. For example, "a", then an
    // emoji stored as a surrogate pair, then "b", with a limit of 2, stops at 3 units and keeps
    // "a" and the emoji. A lone surrogate counts as one.
    for (qsizetype scalars = 0; units < text.size() && scalars < limit; ++scalars) {
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                          text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

} // namespace

const QHash<QString, QString> &ServerRejection::messages()
{
    // The lambda runs once under C++'s thread-safe static initialisation; two codes share the
    // update text.
    static const QHash<QString, QString> table = [] {
        const QString updateApp = QStringLiteral("O app enviou dados num formato inesperado. Atualize o Tavrine Lo.");
        return QHash<QString, QString>{
            {QStringLiteral("payload_too_large"), QStringLiteral("A transcrição é grande demais para enviar.")},
            {QStringLiteral("invalid_body"), updateApp},
            {QStringLiteral("unsupported_schema"),
             QStringLiteral("Esta versão do app não é mais aceita. Atualize o Tavrine Lo.")},
            {QStringLiteral("invalid_submission_id"), updateApp},
            {QStringLiteral("invalid_title"), QStringLiteral("O título não é válido. Corrija e tente de novo.")},
            {QStringLiteral("title_does_not_fit"),
             QStringLiteral("O título é longo demais para caber na capa. Encurte e tente de novo.")},
            {QStringLiteral("invalid_day"), QStringLiteral("A data precisa ser de hoje ou de até 7 dias atrás.")},
            {QStringLiteral("transcript_too_short"),
             QStringLiteral("A transcrição ficou curta demais. Confira se a gravação tem a tavrine.")},
            {QStringLiteral("transcript_too_long"), QStringLiteral("A gravação é longa demais para uma tavrine.")},
            {QStringLiteral("invalid_transcript"),
             QStringLiteral("A transcrição tem caracteres inesperados. Atualize o Tavrine Lo.")},
        };
    }();
    return table;
}

ServerRejection ServerRejection::fromServer(int status, std::optional<QString> error, std::optional<QString> serverMessage)
{
    if (error)
        error = bounded(*error);
    if (serverMessage)
        serverMessage = bounded(*serverMessage);
    return ServerRejection{status, std::move(error), std::move(serverMessage)};
}

QString ServerRejection::bounded(const QString &text)
{
    if (text.size() <= storedTextLimit) // a scalar takes at least one UTF-16 unit
        return text;
    QString kept = firstScalars(text, storedTextLimit);
    // A text over the unit count can still hold no more scalars than the limit and is then kept
    // whole, with no ellipsis. For example, 600 surrogate pairs are 1200 units but only 600
    // scalars.
    if (kept.size() == text.size())
        return text;
    return kept + QChar(0x2026);
}

bool ServerRejection::hasKnownError() const
{
    return error && messages().contains(*error);
}

QString ServerRejection::message() const
{
    if (hasKnownError()) {
        // QString::trimmed() strips exactly the Unicode white space and line breaks (general
        // category Z, U+0009 to U+000D and U+0085), all of them in the Basic Multilingual Plane.
        const QString words = serverMessage.value_or(QString()).trimmed();
        // A server message that is only white space falls back to the table text for the code.
        if (!words.isEmpty())
            return firstScalars(words.normalized(QString::NormalizationForm_C), kServerMessageLimit);
        return tableText(*error);
    }
    // Without a known code, a 413 still gets the size text, and any other status gets a generic
    // text without the server's words.
    if (status == 413)
        return tableText(QStringLiteral("payload_too_large"));
    return QStringLiteral("O servidor recusou o envio. Confira o título e a data.");
}

bool ServerRejection::isTitleProblem() const
{
    return error && (*error == u"invalid_title" || *error == u"title_does_not_fit");
}

QString AttentionReason::message() const
{
    return std::visit(
        [](const auto &c) -> QString {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, TooLarge>)
                return tableText(QStringLiteral("payload_too_large"));
            else if constexpr (std::is_same_v<C, TranscriptTooShort>)
                return tableText(QStringLiteral("transcript_too_short"));
            else if constexpr (std::is_same_v<C, TranscriptTooLong>)
                return tableText(QStringLiteral("transcript_too_long"));
            else if constexpr (std::is_same_v<C, DayOutOfRange>)
                return tableText(QStringLiteral("invalid_day"));
            else
                return c.rejection.message();
        },
        value);
}

SuggestedAction AttentionReason::suggestedAction() const
{
    const auto *rejected = as<Rejected>();
    return rejected && rejected->rejection.isTitleProblem() ? SuggestedAction::fixTitle : SuggestedAction::noAction;
}

bool AttentionReason::isRetryable() const
{
    const auto *rejected = as<Rejected>();
    if (!rejected)
        return false;
    const ServerRejection &r = rejected->rejection;
    // A 413 or any known code is treated as not worth resending unchanged; only an unknown or
    // missing code is retryable.
    if (r.status == 413)
        return false;
    return !r.hasKnownError();
}

} // namespace tavrine

#pragma once

#include "Model/EnumSupport.h"
#include "Model/SuggestedAction.h"

#include <QHash>
#include <QString>

#include <optional>
#include <variant>

namespace tavrine {

// The server's refusal of a submission.
struct ServerRejection {
    // HTTP status of the refusing answer; 0 when no request was made.
    int status = 0;
    // The server's machine-readable error code, such as "invalid_title".
    std::optional<QString> error;
    // The server's own explanation.
    std::optional<QString> serverMessage;

    bool operator==(const ServerRejection &) const = default;

    // The most of a server's error code or message that a recording keeps, in Unicode
    // scalars. A refusal is saved with the history on every later save, so a server that
    // answers with a megabyte of text must not make the history a megabyte larger.
    static constexpr qsizetype storedTextLimit = 1000;

    // A refusal as the server gave it, with each text bounded(): how a server's words enter a
    // recording (the client's answer, and a history written before the bound existed).
    [[nodiscard]] static ServerRejection fromServer(int status, std::optional<QString> error,
                                                    std::optional<QString> serverMessage);
    // The first storedTextLimit scalars of the text (a surrogate pair is never split), with
    // "…" (U+2026) appended when anything was cut; the text itself when it is not longer.
    [[nodiscard]] static QString bounded(const QString &text);

    // The Portuguese text for each error code the application knows (ten codes). Built once,
    // never changed, safe to read from any thread.
    [[nodiscard]] static const QHash<QString, QString> &messages();

    // The text shown to the user. The server's own words are shown only together with a
    // code the application knows (trimmed, cut to 300 Unicode scalars after NFC); an unknown
    // code, or none, never lets the server's text through.
    [[nodiscard]] QString message() const;

    // True for "invalid_title" and "title_does_not_fit" (exact comparison).
    [[nodiscard]] bool isTitleProblem() const;

    // True when `error` is present and is a key of messages().
    [[nodiscard]] bool hasKnownError() const;
};

// Why a submission waits for the user.
struct AttentionReason : CaseAccess<AttentionReason> {
    // The request body is over the client's size limit; found before anything is sent.
    struct TooLarge {
        bool operator==(const TooLarge &) const = default;
    };
    // The local checks before sending.
    struct TranscriptTooShort {
        bool operator==(const TranscriptTooShort &) const = default;
    };
    struct TranscriptTooLong {
        bool operator==(const TranscriptTooLong &) const = default;
    };
    struct DayOutOfRange {
        bool operator==(const DayOutOfRange &) const = default;
    };
    // The server refused the submission.
    struct Rejected {
        ServerRejection rejection;
        bool operator==(const Rejected &) const = default;
    };
    using Value = std::variant<TooLarge, TranscriptTooShort, TranscriptTooLong, DayOutOfRange, Rejected>;

    template <CaseOf<Value> C>
    AttentionReason(C c) : value(std::move(c))
    {
    }

    [[nodiscard]] QString message() const;
    // fixTitle only for a server refusal of the title; noAction otherwise.
    [[nodiscard]] SuggestedAction suggestedAction() const;
    // Whether sending the same submission again can succeed.
    [[nodiscard]] bool isRetryable() const;

    bool operator==(const AttentionReason &) const = default;

    Value value;
};

} // namespace tavrine

/*
 * Turns outcomes and attention reasons into short text for log lines, visiting each variant with
 * one lambda per alternative.
 */
#include "Engine/SubmissionOutcome.h"

namespace tavrine {

namespace {

// Merges the lambdas into one visitor; std::visit needs a match for every alternative, so a new
// case without a lambda fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// An absent text prints as "-": a rejection with status 422 and neither error nor message gives
// rejected(422, -, -).
QString orDash(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("-");
}

} // namespace

QString describe(const AttentionReason &reason)
{
    return std::visit(
        Overloaded{
            [](const AttentionReason::TooLarge &) { return QStringLiteral("tooLarge"); },
            [](const AttentionReason::TranscriptTooShort &) { return QStringLiteral("transcriptTooShort"); },
            [](const AttentionReason::TranscriptTooLong &) { return QStringLiteral("transcriptTooLong"); },
            [](const AttentionReason::DayOutOfRange &) { return QStringLiteral("dayOutOfRange"); },
            [](const AttentionReason::Rejected &r) {
                return QStringLiteral("rejected(%1, %2, %3)")
                    .arg(QString::number(r.rejection.status), orDash(r.rejection.error),
                         orDash(r.rejection.serverMessage));
            },
        },
        reason.value);
}

QString describe(const SubmissionOutcome &outcome)
{
    return std::visit(
        Overloaded{
            [](const SubmissionOutcome::Sent &s) { return QStringLiteral("sent(%1)").arg(rawValue(s.result)); },
            [](const SubmissionOutcome::Attention &a) { return QStringLiteral("attention(%1)").arg(describe(a.reason)); },
            [](const SubmissionOutcome::Retry &r) { return QStringLiteral("retry(%1)").arg(rawValue(r.reason)); },
        },
        outcome.value);
}

} // namespace tavrine

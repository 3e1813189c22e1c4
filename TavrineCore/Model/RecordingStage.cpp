/*
 * Answers questions about a recording's derived stage: whether it is final, its case name, and the
 * action and retry choice that its failure or attention reason carries.
 */
#include "Model/RecordingStage.h"

namespace tavrine {

bool RecordingStage::isTerminal() const
{
    return is<Sent>() || is<Failed>() || is<Ignored>();
}

QString RecordingStage::kind() const
{
    // The variant index picks the name, so allKinds must list the names in the variant's
    // declaration order. The static_assert checks only the count.
    return allKinds().at(qsizetype(value.index()));
}

QStringList RecordingStage::allKinds()
{
    static const QStringList kinds{
        QStringLiteral("awaitingTitle"), QStringLiteral("transcribing"),   QStringLiteral("sending"),
        QStringLiteral("sent"),          QStringLiteral("needsAttention"), QStringLiteral("failed"),
        QStringLiteral("ignored"),
    };
    static_assert(std::variant_size_v<Value> == 7);
    return kinds;
}

SuggestedAction RecordingStage::suggestedAction() const
{
    // Qualified because the member function of the same name would otherwise hide the free
    // function for TranscriptionFailure.
    if (const auto *failed = as<Failed>())
        return tavrine::suggestedAction(failed->failure);
    if (const auto *attention = as<NeedsAttention>())
        return attention->reason.suggestedAction();
    return SuggestedAction::noAction;
}

bool RecordingStage::isRetryable() const
{
    if (const auto *failed = as<Failed>())
        return tavrine::isRetryable(failed->failure);
    if (const auto *attention = as<NeedsAttention>())
        return attention->reason.isRetryable();
    return false;
}

} // namespace tavrine

/*
 * Turns the two recording state variants into short text and exposes that text to QTest, so
 * QCOMPARE on states prints it when a comparison fails. Each describe tests the alternatives in a
 * fixed order and treats whatever remains as the last one.
 */
#include "support/StateDescriptions.h"

#include "Engine/SubmissionOutcome.h"

#include <QTest>

namespace tavrine::test {

QString describe(const TranscriptionState &state)
{
    if (state.is<TranscriptionState::Queued>())
        return QStringLiteral("queued");
    if (state.is<TranscriptionState::Extracting>())
        return QStringLiteral("extracting");
    if (const auto *t = state.as<TranscriptionState::Transcribing>())
        return QStringLiteral("transcribing(%1)").arg(t->progress);
    if (state.is<TranscriptionState::Done>())
        return QStringLiteral("done");
    // Reached only when no earlier alternative matched, so the state is taken to be Failed.
    return QStringLiteral("failed(%1)").arg(rawValue(state.as<TranscriptionState::Failed>()->failure));
}

QString describe(const SubmissionState &state)
{
    if (state.is<SubmissionState::Waiting>())
        return QStringLiteral("waiting");
    if (state.is<SubmissionState::Sending>())
        return QStringLiteral("sending");
    if (const auto *sent = state.as<SubmissionState::Sent>())
        return QStringLiteral("sent(%1)").arg(rawValue(sent->result));
    if (const auto *retrying = state.as<SubmissionState::Retrying>())
        return QStringLiteral("retrying(%1, %2)")
            .arg(rawValue(retrying->reason), retrying->nextAttempt.toString(Qt::ISODateWithMs));
    // The reason is itself rendered by describe, and its text is nested inside the parentheses.
    return QStringLiteral("needsAttention(%1)").arg(describe(state.as<SubmissionState::NeedsAttention>()->reason));
}

} // namespace tavrine::test

namespace tavrine {

char *toString(const TranscriptionState &state)
{
    // QTest::toString copies the text into a char buffer that the test framework deletes after
    // printing it. Defining these functions in namespace tavrine lets QCOMPARE find them by
    // argument-dependent lookup.
    return QTest::toString(test::describe(state));
}

char *toString(const SubmissionState &state)
{
    return QTest::toString(test::describe(state));
}

} // namespace tavrine

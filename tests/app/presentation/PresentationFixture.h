/*
 * Shared builders and QTest printers for the presentation tests. The builders wrap recording()
 * from the recording fixtures with a fixed title and the fixed Sunday, so each data row states
 * only what differs. Expect lets a data table name the wanted action as an int. expectedAction
 * then turns it into a TodayAction once the row's recording, whose id the action carries, is
 * known. The toString overloads make QCOMPARE failures print readable steps, rows and actions.
 */
#pragma once

#include "Model/LocalDay.h"
#include "Model/Recording.h"
#include "support/RecordingFixtures.h"
#include "Presentation/HistoryRowPresentation.h"
#include "Presentation/TodayAction.h"
#include "Presentation/TodayPresentation.h"

#include <QDateTime>
#include <QStringList>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tavrine::test {

// A Sunday; its day before is a Saturday in the same month.
inline const LocalDay sunday = *LocalDay::fromComponents(2025, 3, 9);

// An instant given as São Paulo wall-clock time.
inline QDateTime saoPaulo(const LocalDay &day, int hour, int minute)
{
    // Built in LocalDay's zone, so the instant never depends on the machine's zone.
    return QDateTime(QDate(int(day.year()), int(day.month()), int(day.day())), QTime(hour, minute), LocalDay::timeZone());
}

// The uppercase title is used as any provided title would be.
inline const TitleState titled = TitleState::Provided{QStringLiteral("VAIDADE DAS VAIDADES")};

inline AttentionReason rejected(int status, std::optional<QString> error)
{
    // The third field of the rejection is always left empty here; only the status and the optional
    // error code vary.
    return AttentionReason::Rejected{ServerRejection{status, std::move(error), std::nullopt}};
}

// A titled recording whose submission needs attention for `reason`.
inline Recording needing(AttentionReason reason, const LocalDay &day = sunday,
                         TranscriptionState transcription = TranscriptionState::Done{})
{
    // The transcription defaults to Done; rows pass another state to see whether guidance changes
    // while the transcript is not ready.
    return recording(titled, std::move(transcription), SubmissionState::NeedsAttention{std::move(reason)}, day);
}

// A titled recording whose transcription failed.
inline Recording failedWith(TranscriptionFailure failure)
{
    // Submission stays Waiting, so only the transcription failure drives the guidance.
    return recording(titled, TranscriptionState::Failed{failure}, SubmissionState::Waiting{});
}

// The action a table row expects, for the row's own recording.
enum class Expect { none, answerTitle, fixTitle, retry, downloadModel, openHistory };

inline std::optional<TodayAction> expectedAction(Expect e, const Recording &r)
{
    switch (e) {
    case Expect::none:
        return std::nullopt;
    case Expect::answerTitle:
        // The three recording-specific actions take the id of the row's own recording;
        // DownloadModel and OpenHistory carry none.
        return TodayAction::AnswerTitle{r.id};
    case Expect::fixTitle:
        return TodayAction::FixTitle{r.id};
    case Expect::retry:
        return TodayAction::Retry{r.id};
    case Expect::downloadModel:
        return TodayAction::DownloadModel{};
    case Expect::openHistory:
        return TodayAction::OpenHistory{};
    }
    // Reached only by a value outside the enumerators.
    return std::nullopt;
}

inline QString describe(const std::optional<TodayAction> &action)
{
    if (!action)
        return QStringLiteral("no action");
    // Gives the button title followed by the first 8 characters of the recording id in
    // parentheses, or empty parentheses for actions with no recording.
    return action->buttonTitle() + QStringLiteral(" (") +
           std::visit(
               [](const auto &c) {
                   // The requires-expression picks, at compile time, the alternatives that carry a
                   // recording member.
                   if constexpr (requires { c.recording; })
                       return c.recording.toString(QUuid::WithoutBraces).left(8);
                   else
                       return QString();
               },
               action->value) +
           u')';
}

} // namespace tavrine::test

// Readable failure output for QCOMPARE on the presentation values.
namespace tavrine {

// Declared in namespace tavrine so QTest finds these overloads by argument-dependent lookup when
// comparing presentation values. QTest::toString returns a new[] buffer that the test framework
// frees.
inline char *toString(const TodayAction &action)
{
    return QTest::toString(test::describe(action));
}

inline char *toString(const std::optional<TodayAction> &action)
{
    return QTest::toString(test::describe(action));
}

inline char *toString(const TLOStep &step)
{
    // Prints the step as "title [spoken state]", followed by the progress value and " busy" only
    // when they are present.
    return QTest::toString(QStringLiteral("%1 [%2]%3%4")
                               .arg(step.title, spokenText(step.state),
                                    step.progress ? QStringLiteral(" %1").arg(*step.progress) : QString(),
                                    step.busy ? QStringLiteral(" busy") : QString()));
}

inline char *toString(const TodayPresentation &p)
{
    QStringList steps;
    for (const TLOStep &step : p.steps) {
        // The step's text is copied into a QString, and the buffer from toString is released with
        // delete[] to match its new[] allocation.
        char *s = toString(step);
        steps.append(QString::fromUtf8(s));
        delete[] s;
    }
    return QTest::toString(QStringLiteral("{%1 | %2 | tone %3 | %4}")
                               .arg(steps.join(QStringLiteral("; ")), p.message)
                               .arg(int(p.tone))
                               .arg(test::describe(p.action)));
}

inline char *toString(const HistoryRowPresentation &row)
{
    // Prints every field of the row; a missing detail reads "no detail".
    return QTest::toString(QStringLiteral("{%1 | %2 | %3 | %4 | tone %5 | transcript %6 | %7 | %8}")
                               .arg(row.dayText, row.title, row.subtitle, row.statusText)
                               .arg(int(row.tone))
                               .arg(row.canOpenTranscript)
                               .arg(row.detail.value_or(QStringLiteral("no detail")), test::describe(row.action)));
}

} // namespace tavrine

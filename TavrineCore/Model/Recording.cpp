/*
 * Works out a recording's single stage from its title, transcription and submission states.
 * needsUserAction, isInProgress and suggestedAction all answer from that stage. The file also
 * holds the extension filter that decides which files count as recordings.
 */
#include "Model/Recording.h"

namespace tavrine {

QString Recording::fileName() const
{
    return fileURL.fileName();
}

std::optional<QString> Recording::providedTitle() const
{
    if (const auto *provided = title.as<TitleState::Provided>())
        return provided->text;
    return std::nullopt;
}

RecordingStage Recording::stage() const
{
    // The checks run in a fixed order, so an earlier state hides every later one: an ignored title
    // wins even over a sent submission, and a failed transcription wins over any submission state.
    if (title.is<TitleState::Ignored>())
        return RecordingStage::Ignored{};
    if (const auto *failed = transcription.as<TranscriptionState::Failed>())
        return RecordingStage::Failed{failed->failure};
    if (const auto *sent = submission.as<SubmissionState::Sent>())
        return RecordingStage::Sent{sent->result};
    if (const auto *attention = submission.as<SubmissionState::NeedsAttention>())
        return RecordingStage::NeedsAttention{attention->reason};
    // Reached only when nothing has failed and the submission is neither sent nor refused. A
    // pending title then shows as awaitingTitle even while transcription is still running.
    if (title.is<TitleState::Pending>())
        return RecordingStage::AwaitingTitle{};
    if (const auto *transcribing = transcription.as<TranscriptionState::Transcribing>())
        return RecordingStage::Transcribing{transcribing->progress};
    if (transcription.is<TranscriptionState::Queued>() || transcription.is<TranscriptionState::Extracting>())
        return RecordingStage::Transcribing{0};
    // Here the title is provided, the transcription is Done and the submission is Waiting, Sending
    // or Retrying.
    return RecordingStage::Sending{};
}

bool Recording::needsUserAction() const
{
    const RecordingStage s = stage();
    return s.is<RecordingStage::NeedsAttention>() || s.is<RecordingStage::AwaitingTitle>();
}

bool Recording::isInProgress() const
{
    const RecordingStage s = stage();
    // Take a pending title with transcription at Extracting: the recording needs user action and
    // also counts as in progress. Once the transcription is Done, it only needs user action.
    if (s.is<RecordingStage::AwaitingTitle>())
        return !transcription.is<TranscriptionState::Done>();
    return s.is<RecordingStage::Transcribing>() || s.is<RecordingStage::Sending>();
}

SuggestedAction Recording::suggestedAction(const LocalDay &today) const
{
    const SuggestedAction action = stage().suggestedAction();
    // Only fixTitle depends on the day; every other action of the stage passes through unchanged.
    if (action == SuggestedAction::fixTitle && !LocalDay::allowedSubmissionDays(today).contains(day))
        return SuggestedAction::noAction;
    return action;
}

const QStringList &Recording::supportedExtensions()
{
    // Built once, on the first call, and shared by every caller after that.
    static const QStringList extensions{
        QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv"), QStringLiteral("m4v"),
        QStringLiteral("flv"), QStringLiteral("m4a"), QStringLiteral("mp3"), QStringLiteral("wav"),
    };
    return extensions;
}

bool Recording::hasSupportedExtension(const QString &fileName)
{
    const QStringView name = QStringView(fileName).mid(fileName.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot is -1 when the name has no dot and 0 for a name such as ".mp4"; both are refused.
    // "/x/talk.MP4" gives "mp4" and is accepted.
    if (dot <= 0)
        return false;
    return supportedExtensions().contains(name.mid(dot + 1).toString().toLower());
}

} // namespace tavrine

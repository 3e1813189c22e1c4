#pragma once

#include "Model/LocalDay.h"
#include "Model/RecordingStage.h"
#include "Model/RecordingStates.h"
#include "Model/SuggestedAction.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tavrine {

// One detected or imported recording: an element of the history that the engine keeps,
// stores and shows, newest first. A plain value; built with all its fields (only
// audioSeconds may be left out), and any combination of states is allowed: stage() gives
// each one a meaning.
struct Recording {
    // The key of every engine command, of the title prompt and of the transcript file.
    QUuid id;
    // The identifier under which every attempt for this recording is submitted.
    QUuid submissionID;
    // A local file: in the watched folder, or wherever the user picked it.
    QUrl fileURL;
    // When the engine detected or imported the file; the history is ordered by it.
    QDateTime detectedAt;
    // When the talk was recorded: the file's modification date.
    QDateTime recordedAt;
    // The day the submission names.
    LocalDay day;
    // Length of the audio in seconds; absent until known.
    std::optional<double> audioSeconds;
    TitleState title;
    TranscriptionState transcription;
    SubmissionState submission;

    bool operator==(const Recording &) const = default;

    // The last path component of fileURL, extension included.
    [[nodiscard]] QString fileName() const;
    // The title text when one was provided (also an empty one), else absent.
    [[nodiscard]] std::optional<QString> providedTitle() const;

    // By the first rule that applies: ignored title; failed transcription; sent; needs
    // attention; pending title (awaitingTitle); transcribing with its progress; queued or
    // extracting (transcribing at 0); else sending.
    [[nodiscard]] RecordingStage stage() const;
    // Stage awaitingTitle or needsAttention.
    [[nodiscard]] bool needsUserAction() const;
    // Stage transcribing or sending, or awaitingTitle while the transcript is not done yet.
    [[nodiscard]] bool isInProgress() const;
    // The stage's action, except that fixTitle becomes noAction once the recording's day is
    // no longer an allowed submission day for `today`.
    [[nodiscard]] SuggestedAction suggestedAction(const LocalDay &today) const;

    // "mp4", "mov", "mkv", "m4v", "flv", "m4a", "mp3", "wav": lower case, without the dot.
    [[nodiscard]] static const QStringList &supportedExtensions();
    // Whether a file qualifies as a recording: the extension of its name (after the last
    // dot, unless that dot starts the name), lower-cased, is a supported one. `fileName` may
    // be a bare name or a path.
    [[nodiscard]] static bool hasSupportedExtension(const QString &fileName);
};

} // namespace tavrine

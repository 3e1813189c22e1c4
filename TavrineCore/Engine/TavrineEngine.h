#pragma once

#include "Model/EngineSettings.h"
#include "Model/EngineStatus.h"
#include "Model/ImportError.h"
#include "Model/LocalDay.h"
#include "Model/ModelState.h"
#include "Model/Recording.h"
#include "Model/SuggestedAction.h"
#include "Model/TitleError.h"
#include "Support/Result.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace tavrine {

// Why a stored transcript could not be read (an unreadable file, bytes that are not UTF-8).
struct TranscriptError {
    QString description;
    bool operator==(const TranscriptError &) const = default;
};

// A recording's transcript: the text, absent when the recording has none, or the read error.
using TranscriptResult = Result<std::optional<QString>, TranscriptError>;

// The one interface through which the user interface talks to an engine: the live engine,
// which does the real work, and the simulated engine, which plays scripted scenarios.
//
// Threading: an engine lives on the main thread, and every member, of the interface and of
// its shared extension, is used from there only.
//
// Published state: settings, model, recordings, isOnline and today, each a Q_PROPERTY with a
// NOTIFY signal (parameterless; read the getter). An implementation changes the first four
// only through the protected setters below, which hold the notification rules:
//   - assigning a whole value equal to the current one notifies nothing;
//   - assigning a different value notifies that one property;
//   - a change made in place on one recording, and an insertion into the history, always
//     notify `recordingsChanged`, without comparing.
// `today` is the implementation's: the live engine derives it from its clock on each read
// and never notifies; the simulated engine keeps it as a stored value and notifies when it
// changes. The extension members read only published state, so a reader of status(),
// pendingTitle() or isSetupComplete() refreshes on any of the five signals.
//
// Commands, in this order: downloadModel, submitTitle, editTitle, ignore, importFile, retry,
// updateSettings, transcript, diagnostics. Their C++ shape:
//   - Every command is a public virtual function called on the main thread. It applies its
//     effect to the published state before it returns (the signals have fired by then).
//   - A command that can be refused returns Result<void, TitleError> or
//     Result<QUuid, ImportError>. A refused command has changed, saved and logged nothing;
//     message(error) is the text the screen shows. The result must not be dropped.
//   - An asynchronous command returns a QFuture that finishes on the main thread: attach a
//     continuation with `future.then(context, ...)` and never block on it. Its outcome is
//     also published where the command says.
//   - The other commands return nothing (or their text) and cannot fail.
class TavrineEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavrine::EngineSettings settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(tavrine::ModelState model READ model NOTIFY modelChanged)
    Q_PROPERTY(QList<tavrine::Recording> recordings READ recordings NOTIFY recordingsChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
    Q_PROPERTY(tavrine::LocalDay today READ today NOTIFY todayChanged)

public:
    ~TavrineEngine() override;

    // ---- Published state

    // The user's settings as the engine applies them.
    [[nodiscard]] const EngineSettings &settings() const { return m_settings; }
    // The speech model's state.
    [[nodiscard]] const ModelState &model() const { return m_model; }
    // The whole history, newest first: index 0 is the most recently detected or imported.
    [[nodiscard]] const QList<Recording> &recordings() const { return m_recordings; }
    // Whether the network was last reported reachable.
    [[nodiscard]] bool isOnline() const { return m_isOnline; }
    // The current calendar day in the America/Sao_Paulo zone.
    [[nodiscard]] virtual LocalDay today() const = 0;

    // ---- Commands

    // Fetches the speech model. The future finishes when the attempt has ended; progress and
    // outcome are published in model() (a failure as ModelState::Failed).
    virtual QFuture<void> downloadModel() = 0;

    // Gives a recording its first title (or a new one before it was sent) and its day.
    // Refused with unknownRecording for an id with no recording or an ignored one, with the
    // title normaliser's errors, and with dayOutOfRange for a day that is not an allowed
    // submission day.
    virtual Result<void, TitleError> submitTitle(const QString &title, const LocalDay &day, const QUuid &id) = 0;

    // Corrects the title or day after the server refused them. Refused with unknownRecording
    // like submitTitle, then with notEditable when the recording's suggested action is not
    // fixTitle, then like submitTitle.
    virtual Result<void, TitleError> editTitle(const QString &title, const LocalDay &day, const QUuid &id) = 0;

    // Marks a recording as not to be submitted. An unknown id does nothing.
    virtual void ignore(const QUuid &id) = 0;

    // Imports a file by hand. Returns the id of the recording that now stands for the file: a
    // new recording at the head of recordings(), or (in the live engine) the existing one of
    // the same file while that one is not finished. Refused with unsupportedFormat or
    // unreadable.
    virtual Result<QUuid, ImportError> importFile(const QUrl &file) = 0;

    // Tries a failed or waiting step again. An unknown id does nothing.
    virtual void retry(const QUuid &id) = 0;

    // The only way to change the settings: `change` receives a modifiable copy, is called
    // before updateSettings returns and must not be kept. The engine may refuse part of the
    // change (the live engine keeps the old server URL when the new one fails
    // EngineSettings::isAllowedServerURL()).
    virtual void updateSettings(const std::function<void(EngineSettings &)> &change) = 0;

    // The recording's saved transcript; absent when there is none. Only reads.
    virtual QFuture<TranscriptResult> transcript(const QUuid &id) = 0;

    // A text for support that describes the engine's state.
    virtual QString diagnostics() = 0;

    // ---- Shared extension: computed from the published state on each read

    // A recordings folder is chosen and the model is ready. The folder is only tested for
    // presence.
    [[nodiscard]] bool isSetupComplete() const;
    // The oldest recording whose stage is awaitingTitle: the title prompt asks in the order
    // the recordings arrived.
    [[nodiscard]] std::optional<Recording> pendingTitle() const;
    // The first recording, from index 0, with that id.
    [[nodiscard]] std::optional<Recording> recording(const QUuid &id) const;
    // attention when any recording needs the user; else working while the model downloads
    // or is verified, or while any recording is in progress; else idle.
    [[nodiscard]] EngineStatus status() const;
    // The recording's suggested action for today(); noAction for an unknown id.
    [[nodiscard]] SuggestedAction suggestedAction(const QUuid &id) const;

signals:
    void settingsChanged();
    void modelChanged();
    void recordingsChanged();
    void isOnlineChanged();
    void todayChanged();

protected:
    // Starts with empty settings, the model notDownloaded, no recordings and online; an
    // implementation sets its real starting state in its constructor.
    explicit TavrineEngine(QObject *parent = nullptr);

    // Whole-value assignments: notify only when the value differs.
    void setSettings(const EngineSettings &settings);
    void setModel(const ModelState &model);
    void setRecordings(const QList<Recording> &recordings);
    void setIsOnline(bool isOnline);

    // In-place changes: always notify.
    // Applies `change` to the settings.
    void changeSettings(const std::function<void(EngineSettings &)> &change);
    // Applies `change` to the first recording, from index 0, with that id; returns false and
    // notifies nothing when there is none.
    bool changeRecording(const QUuid &id, const std::function<void(Recording &)> &change);
    // Puts a recording at the head of the history (index 0).
    void insertRecording(const Recording &recording);

    // The checks of the title commands, the same for every engine, in this order: an id with
    // no recording or an ignored one (unknownRecording); for editTitle, a recording whose
    // suggested action for today() is not fixTitle (notEditable); the title normaliser's
    // errors; a day that is not an allowed submission day of today() (dayOutOfRange). Gives
    // the recording as it is and the normalised title.
    enum class TitleCommand { submit, edit };
    struct CheckedTitle {
        Recording recording;
        QString title;
    };
    [[nodiscard]] Result<CheckedTitle, TitleError> checkTitleCommand(TitleCommand command, const QString &title,
                                                                     const LocalDay &day, const QUuid &id) const;

private:
    EngineSettings m_settings;
    ModelState m_model;
    QList<Recording> m_recordings;
    bool m_isOnline = true;
};

} // namespace tavrine

#pragma once

#include "Context/ContextViewModel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavrine {

// One transcript sheet: loads the recording's transcript from the engine once, when it is
// built with its context and recording id, and copies it to the clipboard.
//
// States: Loading until the engine answers; then Loaded (the transcript) or Failed (the
// engine has no transcript, could not read it, or gave up on the answer). Neither goes back
// to Loading: a new sheet loads again. An answer that arrives after the sheet is gone
// changes nothing.
//
// The title is read from the engine whenever its recordings change, so it follows a title
// changed while the sheet is open.
class TranscriptViewModel : public tavrine::ContextViewModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The recording, without braces; fixed once loading has started.
    Q_PROPERTY(QString recordingId READ recordingId WRITE setRecordingId NOTIFY recordingIdChanged)
    // How long "Copiado!" stays after a press, in milliseconds.
    Q_PROPERTY(int hideDelay READ hideDelay WRITE setHideDelay NOTIFY hideDelayChanged)
    // The recording's provided title, else "Transcrição".
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // What the text area shows: the transcript, the failure text or the loading text.
    Q_PROPERTY(QString shownText READ shownText NOTIFY stateChanged)
    // A transcript is loaded, so "Copiar transcrição" is enabled.
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY stateChanged)
    // "Copiado!" is shown.
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    enum class State { Loading, Failed, Loaded };
    Q_ENUM(State)

    explicit TranscriptViewModel(QObject *parent = nullptr);
    ~TranscriptViewModel() override;

    [[nodiscard]] QString recordingId() const;
    void setRecordingId(const QString &recordingId);
    [[nodiscard]] int hideDelay() const { return m_hideDelay; }
    void setHideDelay(int milliseconds);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] bool canCopy() const { return m_text.has_value(); }
    [[nodiscard]] bool copied() const { return m_copied; }

    // Puts the transcript on the cleared clipboard as plain text, shows "Copiado!", announces
    // "Transcrição copiada" and hides the label hideDelay later. Every press starts its own
    // hide, and none cancels another: the label goes with the earliest one. Does nothing
    // while no transcript is loaded.
    Q_INVOKABLE void copy();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void recordingIdChanged();
    void hideDelayChanged();
    void titleChanged();
    void stateChanged();
    void copiedChanged();

private:
    void connectContext(AppContext &context) override;
    // Follows the new context's title, and loads once the recording is known too.
    void refresh() override;
    void startLoading();
    void finishLoading(std::optional<QString> text);
    void updateTitle();
    void setCopied(bool copied);

    QUuid m_recording;
    int m_hideDelay = 3000;
    bool m_complete = false;
    bool m_loadStarted = false;
    QString m_title;
    State m_state = State::Loading;
    std::optional<QString> m_text;
    bool m_copied = false;
};

} // namespace tavrine

#pragma once

#include "Context/ContextViewModel.h"
#include "Model/EngineSettings.h"
#include "Model/ModelState.h"
#include "Welcome/ModelStepContent.h"
#include "Welcome/WelcomeStep.h"

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The state and logic behind the first-run welcome flow: which step shows, decided from the
// engine's settings and model when the context is handed over and again after each of the
// flow's commands (never by the engine's state changing on its own); the user's launch-at-login
// choice, kept here until the flow ends; and what the model step shows for the engine's model
// state. The welcome screen owns one for as long as it is on screen. Main thread only.
class WelcomeModel : public tavrine::ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    // A WelcomeStep value.
    Q_PROPERTY(int step READ stepValue NOTIFY stepChanged)
    // "Passo N de 3"; shown on every step but the last.
    Q_PROPERTY(bool showsStepCounter READ showsStepCounter NOTIFY stepChanged)
    Q_PROPERTY(QString stepCounterText READ stepCounterText NOTIFY stepChanged)
    // Whether the application is to open at login; true at the start whatever the settings
    // hold, and handed to the engine only by finish().
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)

    // The model step, following the engine's model state (ModelStepContent).
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY modelContentChanged)
    // The bar's fraction, or undefined for the moving bar.
    Q_PROPERTY(QVariant progress READ progress NOTIFY modelContentChanged)
    Q_PROPERTY(QString progressLabel READ progressLabel NOTIFY modelContentChanged)
    Q_PROPERTY(bool showsByteText READ showsByteText NOTIFY modelContentChanged)
    Q_PROPERTY(QString byteText READ byteText NOTIFY modelContentChanged)
    Q_PROPERTY(bool showsVerifyingText READ showsVerifyingText NOTIFY modelContentChanged)
    Q_PROPERTY(bool showsMessage READ showsMessage NOTIFY modelContentChanged)
    // A TLOStatusTone value.
    Q_PROPERTY(int messageTone READ messageTone NOTIFY modelContentChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY modelContentChanged)
    Q_PROPERTY(bool showsStartButton READ showsStartButton NOTIFY modelContentChanged)
    Q_PROPERTY(QString startButtonTitle READ startButtonTitle NOTIFY modelContentChanged)

public:
    using ContextViewModel::ContextViewModel;

    // Without a folder: folder, whatever the model. With one: finish when the model is ready,
    // else model.
    [[nodiscard]] static WelcomeStep firstStep(const EngineSettings &settings, const ModelState &model);
    // The folder the folder step proposes: the desktop's videos folder (computed at each call,
    // never created here).
    [[nodiscard]] static QUrl suggestedFolder();

    [[nodiscard]] WelcomeStep step() const { return m_step; }
    [[nodiscard]] bool launchAtLogin() const { return m_launchAtLogin; }
    // Changes only this model; the engine's settings are not touched.
    void setLaunchAtLogin(bool launchAtLogin);
    [[nodiscard]] const ModelStepContent &modelContent() const { return m_modelContent; }

    // Makes `folder` the engine's recordings folder, then moves on from the engine's state
    // (to finish when the model is already ready; back to folder when the engine kept none).
    // Anything but a local folder (an empty answer of the folder dialog) does nothing.
    Q_INVOKABLE void chooseFolder(const QUrl &folder);
    // "Escolher outra pasta…": the folder dialog over `window`, starting in the home folder
    // (or a folder the settings already name); the folder chosen goes to chooseFolder, a
    // cancelled dialog changes nothing.
    Q_INVOKABLE void openFolderPicker(QWindow *window);
    // Creates the suggested folder when it is missing and chooses it.
    Q_INVOKABLE void useSuggestedFolder();
    // Starts the engine's download; when it has ended with the model ready, moves on. Returns
    // at once: the download lives in the engine and is not stopped when a view goes away.
    Q_INVOKABLE void downloadModel();
    // Writes the launch-at-login choice into the engine's settings; the step stays.
    Q_INVOKABLE void finish();
    // The finish step's start: finish(), then the notification permission request unless the
    // run is scripted. The view then leaves the flow.
    Q_INVOKABLE void start();

signals:
    void stepChanged();
    void launchAtLoginChanged();
    void modelContentChanged();

private:
    [[nodiscard]] int stepValue() const { return static_cast<int>(m_step); }
    [[nodiscard]] bool showsStepCounter() const { return m_step != WelcomeStep::finish; }
    [[nodiscard]] QString stepCounterText() const;
    [[nodiscard]] bool showsProgress() const { return m_modelContent.showsProgress; }
    [[nodiscard]] QVariant progress() const;
    [[nodiscard]] QString progressLabel() const { return m_modelContent.progressLabel; }
    [[nodiscard]] bool showsByteText() const { return !m_modelContent.byteText.isEmpty(); }
    [[nodiscard]] QString byteText() const { return m_modelContent.byteText; }
    [[nodiscard]] bool showsVerifyingText() const { return m_modelContent.showsVerifyingText; }
    [[nodiscard]] bool showsMessage() const { return m_modelContent.messageTone.has_value(); }
    [[nodiscard]] int messageTone() const;
    [[nodiscard]] QString messageText() const { return m_modelContent.messageText; }
    [[nodiscard]] bool showsStartButton() const { return !m_modelContent.startButtonTitle.isEmpty(); }
    [[nodiscard]] QString startButtonTitle() const { return m_modelContent.startButtonTitle; }

    void setStep(WelcomeStep step);
    // The step from the engine's state now.
    void advance();
    // Takes the engine's state as it is now for the first step.
    void connectContext(AppContext &context) override;
    void refreshModelContent();

    WelcomeStep m_step = WelcomeStep::folder;
    bool m_launchAtLogin = true;
    ModelStepContent m_modelContent = ModelStepContent::forState(ModelState());
};

} // namespace tavrine

/*
 * Drives the first-run welcome flow on top of the engine held by the context. The step is always
 * recomputed from the engine's settings and model by firstStep, at connection and after each
 * folder choice or finished download. The model step's content is rebuilt on each engine
 * modelChanged signal and is emitted only when it differs. Commands do nothing without a context.
 */
#include "WelcomeModel.h"

#include "Context/FileChooser.h"
#include "Context/TitleNotifying.h"
#include "Engine/TavrineEngine.h"

#include <QDir>
#include <QFuture>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace tavrine {

namespace {
Q_LOGGING_CATEGORY(welcomeLog, "tavrine.welcome")
}

WelcomeStep WelcomeModel::firstStep(const EngineSettings &settings, const ModelState &model)
{
    // Order matters: a missing folder wins even when the model is already ready, so the folder
    // step is never skipped.
    if (!settings.recordingsFolder)
        return WelcomeStep::folder;
    if (model.is<ModelState::Ready>())
        return WelcomeStep::finish;
    return WelcomeStep::model;
}

QUrl WelcomeModel::suggestedFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // An empty location means the platform names no videos folder, so ~/Videos is used instead.
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Videos");
    return QUrl::fromLocalFile(QDir::cleanPath(folder));
}

void WelcomeModel::connectContext(AppContext &context)
{
    connect(&context.engine(), &TavrineEngine::modelChanged, this, &WelcomeModel::refreshModelContent);
    // The flow starts where the engine's state puts it; later changes of that state move it
    // only through the flow's own commands.
    setStep(firstStep(context.engine().settings(), context.engine().model()));
    refreshModelContent();
}

void WelcomeModel::setLaunchAtLogin(bool launchAtLogin)
{
    if (m_launchAtLogin == launchAtLogin)
        return;
    m_launchAtLogin = launchAtLogin;
    emit launchAtLoginChanged();
}

void WelcomeModel::chooseFolder(const QUrl &folder)
{
    // A folder dialog that ends without a usable answer changes nothing.
    if (!context() || !folder.isLocalFile() || folder.toLocalFile().isEmpty())
        return;
    // Written before advance, so firstStep already sees the new folder and moves on to model or
    // finish.
    context()->engine().updateSettings([&folder](EngineSettings &settings) { settings.recordingsFolder = folder; });
    advance();
}

void WelcomeModel::openFolderPicker(QWindow *window)
{
    if (!context())
        return;
    const FileChoice choice = recordingsFolderChoice(context()->engine().settings());
    context()->fileChooser().choose(choice, window, this, [this](const QUrl &folder) { chooseFolder(folder); });
}

void WelcomeModel::useSuggestedFolder()
{
    const QUrl folder = suggestedFolder();
    // A failed mkpath is only logged, and chooseFolder still takes the folder.
    if (!QDir().mkpath(folder.toLocalFile()))
        qCWarning(welcomeLog) << "could not create the videos folder" << folder.toLocalFile();
    chooseFolder(folder);
}

void WelcomeModel::downloadModel()
{
    if (!context())
        return;
    TavrineEngine &engine = context()->engine();
    // Tied to this model only for the final check: the engine's download goes on when the
    // model goes away, and then nobody is left to move on.
    engine.downloadModel().then(this, [this] {
        // Only a ready model moves on; a failed download leaves the step where it is, so it can be
        // retried.
        if (context() && context()->engine().model().is<ModelState::Ready>())
            advance();
    });
}

void WelcomeModel::finish()
{
    if (!context())
        return;
    context()->engine().updateSettings(
        [launchAtLogin = m_launchAtLogin](EngineSettings &settings) { settings.launchAtLogin = launchAtLogin; });
}

void WelcomeModel::start()
{
    if (!context())
        return;
    finish();
    // The answer is not waited for and not used here.
    if (!context()->isUITestRun())
        context()->notifier().requestAuthorization();
}

QString WelcomeModel::stepCounterText() const
{
    // The counter skips 2 for the model step: folder prints 1, model prints 3.
    return QStringLiteral("Passo %1 de 3").arg(number(m_step));
}

QVariant WelcomeModel::progress() const
{
    // An undefined QVariant tells the view to show the moving bar while verifying.
    return m_modelContent.progress ? QVariant(*m_modelContent.progress) : QVariant();
}

int WelcomeModel::messageTone() const
{
    return static_cast<int>(m_modelContent.messageTone.value_or(TLOStatusTone::neutral));
}

void WelcomeModel::setStep(WelcomeStep step)
{
    if (m_step == step)
        return;
    m_step = step;
    emit stepChanged();
}

void WelcomeModel::advance()
{
    if (!context())
        return;
    setStep(firstStep(context()->engine().settings(), context()->engine().model()));
}

void WelcomeModel::refreshModelContent()
{
    if (!context())
        return;
    ModelStepContent content = ModelStepContent::forState(context()->engine().model());
    // Equal content, such as repeated signals for the same state, emits nothing, so the view's
    // bindings are not re-evaluated.
    if (content == m_modelContent)
        return;
    m_modelContent = std::move(content);
    emit modelContentChanged();
}

} // namespace tavrine

#include "Screens/SettingsViewModel.h"

#include "Context/Clipboard.h"
#include "Context/FileChooser.h"
#include "Engine/TavrineEngine.h"
#include "Presentation/AdvancedServer.h"
#include "Presentation/SettingsFeedback.h"

#include <QDir>
#include <QTimer>

namespace tavrine {

namespace {

const QString invalidServerMessage = QStringLiteral(
    "Endereço inválido. Use https:// (ou http://localhost para testes).");

} // namespace

QString SettingsViewModel::folderText(const std::optional<QUrl> &folder)
{
    if (!folder)
        return QStringLiteral("Nenhuma pasta escolhida");
    QString path = folder->isLocalFile() ? folder->toLocalFile() : folder->toDisplayString();
    // A folder's location often ends in a separator ("file:///home/ana/Vídeos/"); a path is
    // written without one, except the root's.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The home folder counts only as a whole leading part of the path: "/home/ana" abbreviates
    // "/home/ana/Vídeos" but not "/home/anabela".
    QString home = QDir::homePath();
    while (home.size() > 1 && home.endsWith(QLatin1Char('/')))
        home.chop(1);
    if (path == home)
        return QStringLiteral("~");
    const QString prefix = home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/');
    if (path.startsWith(prefix))
        return QStringLiteral("~/") + path.mid(prefix.size());
    return path;
}

void SettingsViewModel::connectContext(AppContext &context)
{
    connect(&context.engine(), &TavrineEngine::settingsChanged, this, &SettingsViewModel::readSettings);
    // The field is filled from the engine when the screen comes into view, and then only by
    // "Voltar ao padrão".
    setServerText(context.engine().settings().serverURL.toString(QUrl::FullyEncoded));
}

void SettingsViewModel::setCopyConfirmationDuration(int milliseconds)
{
    if (milliseconds == m_copyConfirmationDuration)
        return;
    m_copyConfirmationDuration = milliseconds;
    emit copyConfirmationDurationChanged();
}

void SettingsViewModel::setServerText(const QString &text)
{
    if (text == m_serverText)
        return;
    m_serverText = text;
    emit serverTextChanged();
}

void SettingsViewModel::openFolderPicker(QWindow *window)
{
    if (!context())
        return;
    const FileChoice choice = recordingsFolderChoice(context()->engine().settings());
    context()->fileChooser().choose(choice, window, this, [this](const QUrl &folder) { chooseFolder(folder); });
}

void SettingsViewModel::chooseFolder(const QUrl &folder)
{
    if (!context() || !folder.isValid() || folder.isEmpty())
        return;
    context()->engine().updateSettings([&](EngineSettings &settings) { settings.recordingsFolder = folder; });
}

void SettingsViewModel::setLaunchAtLogin(bool on)
{
    if (!context())
        return;
    TavrineEngine &engine = context()->engine();
    engine.updateSettings([on](EngineSettings &settings) { settings.launchAtLogin = on; });
    const bool actual = engine.settings().launchAtLogin;
    setLaunchMessage(SettingsFeedback::launchAtLogin(on, actual).value_or(QString()));
    // The switch shows the engine's value, also when it did not change.
    readSettings();
}

void SettingsViewModel::copyDiagnostics()
{
    if (!context())
        return;
    context()->clipboard().copyPlainText(context()->engine().diagnostics());
    setCopiedDiagnostics(true);
    context()->announce(QStringLiteral("Diagnóstico copiado"));
    // Each press hides the confirmation once its own time is up, and nothing cancels that: a
    // second press within the time does not extend the first one's.
    QTimer::singleShot(m_copyConfirmationDuration, this, [this] { setCopiedDiagnostics(false); });
}

void SettingsViewModel::saveServer()
{
    if (!context())
        return;
    const auto address = AdvancedServer::parse(m_serverText);
    if (!address) {
        setServerError(invalidServerMessage);
        return;
    }
    setServerError(QString());
    TavrineEngine &engine = context()->engine();
    engine.updateSettings([&](EngineSettings &settings) { settings.serverURL = *address; });
    // An engine that kept its old address refused this one: say so rather than look as if it
    // was saved.
    if (engine.settings().serverURL != *address)
        setServerError(invalidServerMessage);
}

void SettingsViewModel::resetServer()
{
    if (!context())
        return;
    context()->engine().updateSettings(
        [](EngineSettings &settings) { settings.serverURL = EngineSettings::productionServerURL(); });
    setServerText(EngineSettings::productionServerURL().toString(QUrl::FullyEncoded));
    setServerError(QString());
}

void SettingsViewModel::readSettings()
{
    const EngineSettings settings = context() ? context()->engine().settings() : EngineSettings();
    const QString folder = folderText(settings.recordingsFolder);
    if (folder != m_folderText) {
        m_folderText = folder;
        emit folderTextChanged();
    }
    if (settings.launchAtLogin != m_launchAtLogin) {
        m_launchAtLogin = settings.launchAtLogin;
        emit launchAtLoginChanged();
    }
}

void SettingsViewModel::setLaunchMessage(const QString &message)
{
    if (message == m_launchMessage)
        return;
    m_launchMessage = message;
    emit launchMessageChanged();
}

void SettingsViewModel::setCopiedDiagnostics(bool copied)
{
    if (copied == m_copiedDiagnostics)
        return;
    m_copiedDiagnostics = copied;
    emit copiedDiagnosticsChanged();
}

void SettingsViewModel::setServerError(const QString &error)
{
    if (error == m_serverError)
        return;
    m_serverError = error;
    emit serverErrorChanged();
}

} // namespace tavrine

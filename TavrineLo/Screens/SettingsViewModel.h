#pragma once

#include "Context/ContextViewModel.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace tavrine {

// The settings screen: the engine's folder and launch-at-login values as the screen shows
// them, and what the screen shows in passing (the launch-at-login warning, the copy
// confirmation, the server field's text and error). Built with the screen, so all of that
// starts afresh each time the screen comes into view; every setting changes only through the
// engine, one field per call, and is read back from it.
class SettingsViewModel : public tavrine::ContextViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The recordings folder with the home folder abbreviated to "~", or "Nenhuma pasta
    // escolhida".
    Q_PROPERTY(QString folderText READ folderText NOTIFY folderTextChanged)
    // The engine's launch-at-login setting.
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    // The warning under the switch after a refused request; "" when none.
    Q_PROPERTY(QString launchMessage READ launchMessage NOTIFY launchMessageChanged)
    // The copy confirmation is shown.
    Q_PROPERTY(bool copiedDiagnostics READ copiedDiagnostics NOTIFY copiedDiagnosticsChanged)
    // How long the copy confirmation stays, in milliseconds (3 s).
    Q_PROPERTY(int copyConfirmationDuration READ copyConfirmationDuration WRITE setCopyConfirmationDuration NOTIFY
                   copyConfirmationDurationChanged)
    // The server field's text, as the user typed it.
    Q_PROPERTY(QString serverText READ serverText WRITE setServerText NOTIFY serverTextChanged)
    // The error under the server field; "" when none.
    Q_PROPERTY(QString serverError READ serverError NOTIFY serverErrorChanged)

public:
    using ContextViewModel::ContextViewModel;

    [[nodiscard]] QString folderText() const { return m_folderText; }
    [[nodiscard]] bool launchAtLogin() const { return m_launchAtLogin; }
    [[nodiscard]] QString launchMessage() const { return m_launchMessage; }
    [[nodiscard]] bool copiedDiagnostics() const { return m_copiedDiagnostics; }
    [[nodiscard]] int copyConfirmationDuration() const { return m_copyConfirmationDuration; }
    void setCopyConfirmationDuration(int milliseconds);
    [[nodiscard]] QString serverText() const { return m_serverText; }
    void setServerText(const QString &text);
    [[nodiscard]] QString serverError() const { return m_serverError; }

    // The text shown for a recordings folder: its path without a trailing separator (the
    // root's stays "/"), with the home folder at its start replaced by "~", or "Nenhuma pasta
    // escolhida" when none is chosen.
    [[nodiscard]] static QString folderText(const std::optional<QUrl> &folder);

    // "Trocar pasta…": the folder dialog over `window`, starting in the chosen folder, else the
    // home folder; the folder chosen goes to chooseFolder, a cancelled dialog changes nothing.
    Q_INVOKABLE void openFolderPicker(QWindow *window);
    // The folder picker returned a folder.
    Q_INVOKABLE void chooseFolder(const QUrl &folder);
    // The user flipped the switch to `on`.
    Q_INVOKABLE void setLaunchAtLogin(bool on);
    // "Copiar diagnóstico".
    Q_INVOKABLE void copyDiagnostics();
    // "Salvar endereço".
    Q_INVOKABLE void saveServer();
    // "Voltar ao padrão".
    Q_INVOKABLE void resetServer();

signals:
    void folderTextChanged();
    void launchAtLoginChanged();
    void launchMessageChanged();
    void copiedDiagnosticsChanged();
    void copyConfirmationDurationChanged();
    void serverTextChanged();
    void serverErrorChanged();

private:
    void connectContext(AppContext &context) override;
    void refresh() override { readSettings(); }
    void readSettings();
    void setLaunchMessage(const QString &message);
    void setCopiedDiagnostics(bool copied);
    void setServerError(const QString &error);

    QString m_folderText = folderText(std::nullopt);
    bool m_launchAtLogin = false;
    QString m_launchMessage;
    bool m_copiedDiagnostics = false;
    int m_copyConfirmationDuration = 3000;
    QString m_serverText;
    QString m_serverError;
};

} // namespace tavrine

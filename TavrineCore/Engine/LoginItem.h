#pragma once

#include "Support/Result.h"

#include <QString>
#include <QStringList>

namespace tavrine {

// Registers the application to open when the user logs in, following the launch-at-login
// setting. Called on the main thread. setEnabled() acts only when the system's state differs
// from the wish, reading it afresh each time; on failure it returns the system's description of
// the error, which the engine logs after "abrir ao iniciar a sessão: ". Nothing is retried and
// nothing is logged here.
class LoginItemControlling {
public:
    virtual ~LoginItemControlling() = default;
    [[nodiscard]] virtual Result<void, QString> setEnabled(bool enabled) = 0;
};

// The live login item: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/<application id>.desktop,
// written atomically. It counts as enabled while that file exists, is not marked Hidden=true
// (the way a user or a session manager switches an entry off) and starts this executable;
// enabling writes it (replacing a hidden or outdated one), disabling removes it.
class MainAppLoginItem final : public LoginItemControlling {
public:
    // `executable` empty: the running application's own executable.
    explicit MainAppLoginItem(QString executable = {});

    [[nodiscard]] Result<void, QString> setEnabled(bool enabled) override;

    [[nodiscard]] bool isEnabled() const;
    [[nodiscard]] QString entryPath() const;

    // A command line as a desktop entry's Exec value: each argument quoted where the Desktop
    // Entry rules ask for it, "%" doubled, then escaped as a string value.
    [[nodiscard]] static QString execValue(const QStringList &arguments);

private:
    [[nodiscard]] QByteArray entryContents() const;

    QString m_executable;
};

} // namespace tavrine

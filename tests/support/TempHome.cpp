/*
 * Redirects HOME and the XDG variables to a fresh temporary folder for a TempHome's lifetime. The
 * constructor records each variable's prior value, or its absence, before overwriting it and
 * creates the matching subfolders. The destructor then restores or unsets each variable.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

namespace tavrine::test {

namespace {
const char *const kVariables[] = {"HOME",           "XDG_DATA_HOME",   "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                  "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_VIDEOS_DIR"};
}

TempHome::TempHome()
{
    Q_ASSERT(m_dir.isValid());
    for (const char *name : kVariables)
        m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    QDir root(m_dir.path());
    for (const char *sub : {".local/share", ".config", ".cache", ".local/state", "run", "Videos"})
        root.mkpath(QString::fromLatin1(sub));
    // The runtime folder is limited to its owner, as an XDG runtime folder must be.
    QFile::setPermissions(root.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", m_dir.path().toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral(".cache")).toUtf8());
    qputenv("XDG_STATE_HOME", root.filePath(QStringLiteral(".local/state")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtimeDir().toUtf8());
    qputenv("XDG_VIDEOS_DIR", root.filePath(QStringLiteral("Videos")).toUtf8());
    // With test mode off, QStandardPaths resolves its locations from the variables just set
    // instead of from its own test folders.
    QStandardPaths::setTestModeEnabled(false);
}

TempHome::~TempHome()
{
    for (const auto &[name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString TempHome::dataHome() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral(".local/share"));
}
QString TempHome::configHome() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral(".config"));
}
QString TempHome::runtimeDir() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("run"));
}

} // namespace tavrine::test

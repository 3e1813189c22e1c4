/*
 * Keeps an XDG autostart entry that starts this executable at login. MainAppLoginItem builds the
 * entry's path from the writable generic config location and the build's application id. It writes
 * the contents with the executable turned into an Exec value: quoteArgument quotes each argument
 * and doubles "%", then escapeValue escapes the joined line. isEnabled reads the file back through
 * readEntry, which keeps only Hidden and Exec from the [Desktop Entry] group. setEnabled writes
 * through writeFileAtomically only when isEnabled says no, and on disabling removes any entry that
 * is not hidden.
 */
#include "Engine/LoginItem.h"

#include "Store/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <TavrineBuildInfo.h>

#include <algorithm>
#include <optional>

namespace tavrine {

namespace {

// What a launcher reads from an entry: the two keys of its main group that decide here.
struct EntryKeys {
    // An entry without a Hidden key counts as shown.
    bool hidden = false;
    // Stays nullopt when the main group has no Exec key; a nullopt never equals a QString, so such
    // an entry never counts as enabled.
    std::optional<QString> exec;
};

// A value of type string as the Desktop Entry rules escape it.
QString unescapeValue(QStringView raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (raw[i] != u'\\' || i + 1 == raw.size()) {
            value += raw[i];
            continue;
        }
        // Both "\s" and a plain space give a space, so "a\sb" and "a b" read the same; escapeValue
        // writes only the plain form.
        switch (raw[++i].unicode()) {
        case 's':
            value += u' ';
            break;
        case 'n':
            value += u'\n';
            break;
        case 't':
            value += u'\t';
            break;
        case 'r':
            value += u'\r';
            break;
        case '\\':
            value += u'\\';
            break;
        // An unknown escape keeps both characters, so "\;" stays "\;" and the quoting added by
        // quoteArgument survives reading.
        default:
            value += u'\\';
            value += raw[i];
            break;
        }
    }
    return value;
}

std::optional<EntryKeys> readEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    EntryKeys keys;
    bool inMainGroup = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        // trimmed() also drops the "\r" a CRLF file leaves at each line end.
        const QStringView text = QStringView(line).trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        if (text.startsWith(u'[')) {
            // Any other group header ends the main group, so a Hidden or Exec under another group
            // is ignored.
            inMainGroup = text == u"[Desktop Entry]";
            continue;
        }
        // Only the first "=" separates the key, so an Exec value may itself contain "=".
        const qsizetype equals = text.indexOf(u'=');
        if (!inMainGroup || equals < 0)
            continue;
        const QStringView key = text.first(equals).trimmed();
        const QStringView value = text.sliced(equals + 1).trimmed();
        // Only the exact value "true" hides the entry. For a key given twice, the last one wins;
        // localized keys such as "Exec[xx]" match neither name.
        if (key == u"Hidden")
            keys.hidden = value == u"true";
        else if (key == u"Exec")
            keys.exec = unescapeValue(value);
    }
    return keys;
}

bool isReserved(QChar c)
{
    return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

QString quoteArgument(const QString &argument)
{
    // An empty argument is quoted as "" so it still counts as an argument.
    const bool quote = argument.isEmpty() || std::any_of(argument.cbegin(), argument.cend(), isReserved);
    QString out;
    if (quote)
        out += u'"';
    for (const QChar c : argument) {
        // Inside quotes, only these four characters need a backslash.
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        out += c;
        // "%" is doubled in quoted and unquoted arguments alike, e.g. /opt/A B/x%1 becomes "/opt/A
        // B/x%%1".
        if (c == u'%')
            out += u'%';
    }
    if (quote)
        out += u'"';
    return out;
}

QString escapeValue(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            // Doubling the backslashes from quoting adds a second layer: the argument a"b is
            // quoted to "a\"b" and written as "a\\"b".
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

QString describe(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}

} // namespace

MainAppLoginItem::MainAppLoginItem(QString executable) : m_executable(std::move(executable))
{
    if (m_executable.isEmpty())
        m_executable = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                    : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString MainAppLoginItem::entryPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
           QLatin1String(build::applicationId) + QStringLiteral(".desktop");
}

QString MainAppLoginItem::execValue(const QStringList &arguments)
{
    QStringList quoted;
    quoted.reserve(arguments.size());
    for (const QString &argument : arguments)
        quoted.append(quoteArgument(argument));
    // The arguments are joined with single spaces before escaping, so the whole line is escaped
    // once.
    return escapeValue(quoted.join(u' '));
}

QByteArray MainAppLoginItem::entryContents() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.5\n"
                          "Name=Tavrine Lo\n"
                          "Exec=%1\n"
                          "Terminal=false\n")
        .arg(execValue({m_executable}))
        .toUtf8();
}

bool MainAppLoginItem::isEnabled() const
{
    const std::optional<EntryKeys> keys = readEntry(entryPath());
    // Compares against the unescaped form of what entryContents would write. An entry whose Exec
    // quotes the same path differently counts as disabled, and enabling rewrites it.
    return keys && !keys->hidden && keys->exec == unescapeValue(execValue({m_executable}));
}

Result<void, QString> MainAppLoginItem::setEnabled(bool enabled)
{
    const QString path = entryPath();
    if (enabled) {
        // An entry already matching is left untouched, so enabling twice writes once.
        if (isEnabled())
            return {};
        const QString folder = QFileInfo(path).absolutePath();
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder))
            return failure(describe(folder, QStringLiteral("could not create the folder")));
        return writeFileAtomically(path, entryContents());
    }
    // Whatever starts at login under our name goes, also an entry for an older location of the
    // executable; an entry the user has hidden is theirs and stays.
    const std::optional<EntryKeys> keys = readEntry(path);
    // A readable entry is kept only when it is hidden. An unreadable path returns early only when
    // it neither exists nor is a symlink, so a dangling link or an unreadable file still gets
    // removed.
    if (keys ? keys->hidden : !QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.remove())
        return failure(describe(path, file.errorString()));
    return {};
}

} // namespace tavrine

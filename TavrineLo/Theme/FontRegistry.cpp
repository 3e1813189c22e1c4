#include "FontRegistry.h"

#include "TavrineBuildInfo.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>

#include <mutex>

#include <syslog.h>
#include <systemd/sd-journal.h>

namespace tavrine {

namespace FontRegistry {

namespace {

// The system journal under the application's identifier and the category "fonts"; syslog(3)
// where no journal runs.
class FontsJournal final : public SystemLogSink {
public:
    void write(SystemLogLevel level, const QString &message) override
    {
        const QByteArray text = message.toUtf8();
        const int priority = level == SystemLogLevel::Error ? LOG_ERR : LOG_INFO;
        const int sent = sd_journal_send("MESSAGE=%s", text.constData(), "PRIORITY=%i", priority, "SYSLOG_IDENTIFIER=%s",
                                         build::applicationId, "CATEGORY=%s", logCategory, nullptr);
        if (sent < 0) {
            static std::once_flag opened;
            std::call_once(opened, [] { ::openlog(build::applicationId, LOG_PID, LOG_USER); });
            ::syslog(priority, "%s", text.constData());
        }
    }
};

struct Registered {
    QHash<QString, QString> familyByPath; // every file registered so far, by its path
    QHash<QString, QString> familyByName; // the first family found for each base name
};

Registered &registered()
{
    static Registered state;
    return state;
}

// Resource paths (":/…") are already unique; files on disk are keyed by their absolute path so
// that the same file reached another way is still recognised.
QString keyFor(const QString &path)
{
    return path.startsWith(QLatin1Char(':')) ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace

QString bundledDirectory()
{
    return QStringLiteral(":/tavrine/fonts");
}

QStringList registerBundledFonts(const QString &directory, SystemLogSink *systemLog)
{
    Registered &state = registered();
    QStringList failed;
    for (const QLatin1String name : fontFiles) {
        const QString path = directory + QLatin1Char('/') + name + QLatin1String(".ttf");
        const QString key = keyFor(path);
        if (state.familyByPath.contains(key))
            continue;
        if (!QFileInfo(path).isFile()) {
            failed << name;
            continue;
        }
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            if (id >= 0)
                QFontDatabase::removeApplicationFont(id);
            failed << name;
            continue;
        }
        state.familyByPath.insert(key, families.constFirst());
        if (!state.familyByName.contains(name))
            state.familyByName.insert(name, families.constFirst());
    }
    if (!failed.isEmpty()) {
        const QString message = QStringLiteral("Fontes não registradas: ") + failed.join(QStringLiteral(", "));
        if (systemLog) {
            systemLog->write(SystemLogLevel::Error, message);
        } else {
            FontsJournal journal;
            journal.write(SystemLogLevel::Error, message);
        }
    }
    return failed;
}

QString family(QLatin1String baseName)
{
    return registered().familyByName.value(baseName);
}

} // namespace FontRegistry

} // namespace tavrine

#include "FontRegistry.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>

namespace tavrine {

Q_LOGGING_CATEGORY(lcFonts, "tavrine.fonts")

namespace FontRegistry {

namespace {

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

QStringList registerBundledFonts(const QString &directory)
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
    if (!failed.isEmpty())
        qCCritical(lcFonts, "Fontes não registradas: %s", qUtf8Printable(failed.join(QStringLiteral(", "))));
    return failed;
}

QString family(QLatin1String baseName)
{
    return registered().familyByName.value(baseName);
}

} // namespace FontRegistry

} // namespace tavrine

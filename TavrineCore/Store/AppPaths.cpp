/*
 * Holds one absolute, slash-terminated root from which every location is derived, and creates the
 * fixed folders through the private-files helper.
 */
#include "Store/AppPaths.h"

#include "Store/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrine {

AppPaths::AppPaths(const QString &root) : m_root(QFileInfo(root).absoluteFilePath())
{
    // A root of "/data/x" becomes "/data/x/", so models() yields "/data/x/models/".
    if (!m_root.endsWith(QLatin1Char('/')))
        m_root += QLatin1Char('/');
}

AppPaths AppPaths::standard()
{
    // The leading "/" joins the folder name to the data location, and the trailing one means the
    // constructor adds none.
    return AppPaths(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                    QStringLiteral("/Tavrine Lo/"));
}

Result<void, QString> AppPaths::createDirectories() const
{
    for (const QString &folder : {root(), models(), transcripts(), logs(), temporary()}) {
        // The first failure is returned as is, with its description, and the later folders are not
        // attempted.
        if (auto made = privatefiles::makeFolders(folder); !made)
            return made;
    }
    return {};
}

} // namespace tavrine

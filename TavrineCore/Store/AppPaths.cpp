#include "Store/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace tavrine {

AppPaths::AppPaths(const QString &root)
    : m_root(QFileInfo(root).absoluteFilePath())
{
    if (!m_root.endsWith(QLatin1Char('/')))
        m_root += QLatin1Char('/');
}

AppPaths AppPaths::standard()
{
    return AppPaths(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                    + QStringLiteral("/Tavrine Lo/"));
}

Result<void, QString> AppPaths::createDirectories() const
{
    for (const QString &folder : {root(), models(), transcripts(), logs(), temporary()}) {
        // std::filesystem reports why a folder could not be made; QDir::mkpath only says that
        // it could not.
        std::error_code error;
        const std::filesystem::path path(folder.toStdString());
        std::filesystem::create_directories(path, error);
        if (error)
            return failure(QStringLiteral("%1: %2").arg(folder, QString::fromStdString(error.message())));
    }
    return {};
}

} // namespace tavrine

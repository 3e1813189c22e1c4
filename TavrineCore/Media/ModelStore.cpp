#include "Media/ModelStore.h"

#include <QDir>

namespace tavrine {

ModelStore::ModelStore(WhisperModel model, QString directory, Configuration configuration, FreeBytes freeBytes)
    : m_model(std::move(model)), m_directory(std::move(directory)), m_configuration(std::move(configuration)),
      m_freeBytes(std::move(freeBytes))
{
}

QString ModelStore::fileURL() const
{
    return QDir::cleanPath(m_directory + QLatin1Char('/') + m_model.name);
}

QString ModelStore::partialFile() const
{
    return fileURL() + QStringLiteral(".partial");
}

QString ModelStore::markerFile() const
{
    return fileURL() + QStringLiteral(".sha256");
}

bool ModelStore::isInstalled() const
{
    return false;
}

Result<void, ModelFailure> ModelStore::download(const Progress &, const CancelToken &)
{
    return failure(ModelFailure::network);
}

Result<QString, QString> ModelStore::sha256(const QString &)
{
    return failure(QStringLiteral("not yet"));
}

std::optional<qint64> ModelStore::availableBytes(const QString &)
{
    return std::nullopt;
}

void ModelStore::writeMarker() const
{
}

} // namespace tavrine

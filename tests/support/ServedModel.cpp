/*
 * Writes a tiny model file, then describes it with its URL, SHA-256 hex digest and byte size, so a
 * ModelStore downloading it from `url` expects exactly these bytes. The store trusts the test
 * certificate over TLS, and its free-space function always reports requiredFreeBytes. Any failure
 * returns null with `error` set.
 */
#include "support/ServedModel.h"

#include "support/TestCertificate.h"
#include "support/TinyModelWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace tavrine::test {

std::shared_ptr<ModelStore> servedTinyModelStore(const QString &file, const QUrl &url, const QString &modelsFolder,
                                                 QString &error)
{
    if (!TinyModelWriter::write(file, ModelShape::tiny(), ModelDamage::None, 1, &error))
        return nullptr;
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly)) {
        error = written.errorString();
        return nullptr;
    }
    const QByteArray bytes = written.readAll();
    const WhisperModel model{
        QFileInfo(file).fileName(),
        url,
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
        bytes.size(),
    };
    ModelStore::Configuration configuration;
    configuration.tls = TestCertificate::shared().trustingConfiguration();
    // The free-space function ignores the path it is given, so the store's space check sees
    // exactly the amount it requires.
    return std::make_shared<ModelStore>(model, modelsFolder, configuration,
                                        [](const QString &) { return ModelStore::requiredFreeBytes; });
}

} // namespace tavrine::test

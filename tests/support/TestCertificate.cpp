/*
 * Generates a self-signed certificate and EC private key once per process by running the openssl
 * tool, and hands out a configuration that trusts the certificate. ScopedTrust installs that
 * configuration as the process default and puts the saved one back on destruction. If generation
 * fails, the shared object is invalid and error() holds the reason.
 */
#include "support/TestCertificate.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tavrine::test {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

const TestCertificate &TestCertificate::shared()
{
    // As a function-local static, the lambda runs only once, on first use, even when callers
    // arrive concurrently.
    static const TestCertificate instance = [] {
        TestCertificate made;
        // The folder holds the private key only while it is being read back.
        QTemporaryDir dir;
        if (!dir.isValid()) {
            made.m_error = QStringLiteral("cannot create a temporary folder: %1").arg(dir.errorString());
            return made;
        }
        const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
        const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        // Merged channels let readAll below return openssl's error output together with its
        // standard output.
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        // Counts as a failure when openssl does not start or finish within 30 seconds, crashes, or
        // exits with a non-zero code.
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
            made.m_error = QStringLiteral("openssl failed: %1 %2")
                               .arg(openssl.errorString(), QString::fromLocal8Bit(openssl.readAll()));
            return made;
        }
        // readAll yields empty bytes for a file that cannot be opened, which gives a null
        // certificate or key and so leads to the message below.
        made.m_certificate = QSslCertificate(readAll(certPath), QSsl::Pem);
        made.m_key = QSslKey(readAll(keyPath), QSsl::Ec, QSsl::Pem);
        if (!made.isValid())
            made.m_error = QStringLiteral("openssl wrote a certificate or key that Qt cannot read");
        return made;
    }();
    return instance;
}

QSslConfiguration TestCertificate::trustingConfiguration() const
{
    // Starts from the default in force at call time, so trust added by an enclosing ScopedTrust is
    // kept.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(m_certificate);
    return configuration;
}

ScopedTrust::ScopedTrust() : m_previous(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration::setDefaultConfiguration(TestCertificate::shared().trustingConfiguration());
}

ScopedTrust::~ScopedTrust()
{
    QSslConfiguration::setDefaultConfiguration(m_previous);
}

} // namespace tavrine::test

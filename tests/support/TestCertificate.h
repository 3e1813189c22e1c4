#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

namespace tavrine::test {

// A throw-away self-signed certificate for 127.0.0.1 and localhost, made with openssl at test
// time (no key is ever committed). The system's trust store does not know it, so a client with
// the default TLS configuration refuses it; a test that wants the handshake to succeed trusts
// it explicitly through trustingConfiguration() or ScopedTrust.
class TestCertificate {
public:
    // Generated once per process into a temporary folder that lives as long as the process.
    [[nodiscard]] static const TestCertificate &shared();

    [[nodiscard]] bool isValid() const { return !m_certificate.isNull() && !m_key.isNull(); }
    // Why generation failed (openssl's own words), empty when it did not.
    [[nodiscard]] QString error() const { return m_error; }

    [[nodiscard]] QSslCertificate certificate() const { return m_certificate; }
    [[nodiscard]] QSslKey privateKey() const { return m_key; }

    // The current default configuration with this certificate added to its trusted authorities.
    [[nodiscard]] QSslConfiguration trustingConfiguration() const;

private:
    TestCertificate() = default;

    QSslCertificate m_certificate;
    QSslKey m_key;
    QString m_error;
};

// Makes the process-wide default TLS configuration trust the test certificate for the
// object's lifetime, for code under test that builds its own requests. Use a fresh
// QNetworkAccessManager inside the scope: a manager keeps connections open, and one made
// under the scope must not serve a request that expects the certificate to be refused.
class ScopedTrust {
public:
    ScopedTrust();
    ~ScopedTrust();
    ScopedTrust(const ScopedTrust &) = delete;
    ScopedTrust &operator=(const ScopedTrust &) = delete;

private:
    QSslConfiguration m_previous;
};

} // namespace tavrine::test

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <utility>

class QThread;

namespace tavrine::test {

// A scripted HTTP/1.1 server on 127.0.0.1, plain or TLS (with the TestCertificate), for tests
// of real network clients. It runs on a thread of its own, so a QNetworkAccessManager on the
// test's main thread and blocking code on any other thread can both talk to it, and every
// member below may be called from any thread.
//
// Each request is read whole (head and Content-Length body), recorded, and then answered by
// the first scripted reply that applies: the next queued one-shot reply, else the reply set for
// the request's path, else the default reply, else 404. Every answer carries
// "Connection: close", so one connection serves one request.
class LocalServer : public QObject {
    Q_OBJECT

public:
    struct Header {
        QByteArray name;
        QByteArray value;
        bool operator==(const Header &) const = default;
    };

    struct Request {
        QByteArray method;
        QByteArray target;     // as on the request line: path and query
        QList<Header> headers; // in the order received, names as sent
        QByteArray body;
        QByteArray raw; // the request exactly as received: head and body
        bool tls = false;

        [[nodiscard]] QByteArray path() const;                      // target without its query
        [[nodiscard]] QByteArray header(QByteArrayView name) const; // first match, any case
        [[nodiscard]] bool hasHeader(QByteArrayView name) const;
    };

    enum class Fault {
        None,
        Silence,      // read the request, never answer, keep the connection open
        CloseAtOnce,  // read the request, close without a byte of answer (a client may
                      // resend once on a fresh connection: QNetworkAccessManager does)
        CloseMidBody, // send the head and faultAfterBytes of the body, then close
        StallMidBody, // send the head and faultAfterBytes of the body, then send nothing more
    };

    struct Reply {
        int status = 200;
        QList<Header> headers; // Content-Length is added unless given here
        QByteArray body;
        QString bodyFile;                   // when set, the body is streamed from this file
        bool honourRange = false;           // answer "Range: bytes=…" with 206 or 416
        std::chrono::milliseconds delay{0}; // wait before the first byte of the answer
        Fault fault = Fault::None;
        qint64 faultAfterBytes = 0;

        [[nodiscard]] static Reply withStatus(int status, QByteArray body = {}, QByteArray contentType = {});
        [[nodiscard]] static Reply json(int status, QByteArray body);
        [[nodiscard]] static Reply redirect(int status, const QByteArray &location);
        [[nodiscard]] static Reply file(const QString &path, bool honourRange = true);
        [[nodiscard]] static Reply failing(Fault fault, qint64 afterBytes = 0);

        Reply &header(QByteArray name, QByteArray value);
        Reply &after(std::chrono::milliseconds wait);
    };

    enum class Transport { Plain, Tls };

    explicit LocalServer(Transport transport = Transport::Plain, QObject *parent = nullptr);
    ~LocalServer() override;
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    // False when the socket could not be opened or, for TLS, the certificate could not be made;
    // errorString() says why.
    [[nodiscard]] bool isListening() const;
    [[nodiscard]] QString errorString() const;
    [[nodiscard]] quint16 port() const;
    // http(s)://127.0.0.1:<port><path>
    [[nodiscard]] QUrl url(const QString &path = QStringLiteral("/")) const;

    void setReply(const Reply &reply);
    void setReply(const QString &path, const Reply &reply);
    void enqueueReply(const Reply &reply);

    [[nodiscard]] QList<Request> requests() const;
    [[nodiscard]] int requestCount() const;
    // Every accepted connection, also those that never got as far as a request (a client that
    // refused the certificate, for instance).
    [[nodiscard]] int connectionCount() const;
    void clearRequests();

signals:
    // Emitted on the server's thread after a request has been recorded and before it is
    // answered; a receiver on another thread gets it queued.
    void requestReceived();

private:
    class Core;
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThread> m_thread;
    Core *m_core = nullptr; // lives on m_thread
    Transport m_transport;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace tavrine::test

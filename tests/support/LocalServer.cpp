/*
 * Runs a one-request-per-connection HTTP/1.1 server on its own QThread. Core accepts each socket
 * and wraps it in a Connection. The Connection parses the head and any Content-Length body, asks
 * Shared for a reply, and streams that reply in bounded slices. Shared holds the scripts, the
 * recorded requests and the connection count behind one mutex, and is used by both the test's
 * threads and the server thread. The constructor blocks until listen() has run on the server
 * thread, so port() and errorString() are settled when it returns.
 */
#include "support/LocalServer.h"

#include "support/TestCertificate.h"

#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <variant>

#include <unistd.h>

namespace tavrine::test {

namespace {

// A buffer that grows past this size with no blank line is aborted as an oversized head.
constexpr qsizetype headLimit = 64 * 1024;
constexpr qint64 bodyLimit = 64 * 1024 * 1024;
// A large body goes out in slices, and the next slice only when the socket has drained below
// the high-water mark, so a download of any size costs the server bounded memory.
constexpr qint64 sliceBytes = 256 * 1024;
constexpr qint64 highWaterBytes = 1024 * 1024;

// Gives the usual reason phrase for the statuses listed; any other code gets the placeholder
// "Status", which still makes a well-formed status line.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 413:
        return "Content Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 422:
        return "Unprocessable Content";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Inclusive byte positions of a satisfiable single range.
struct ByteRange {
    qint64 first;
    qint64 last;
};
struct Unsatisfiable {};
struct WholeBody {};
using RangeAnswer = std::variant<WholeBody, ByteRange, Unsatisfiable>;

// One "bytes=first-last", "bytes=first-" or "bytes=-suffix" range. Anything else (another
// unit, several ranges, a malformed value) is ignored and the whole body is sent, as a server
// may do.
RangeAnswer readRange(const QByteArray &value, qint64 total)
{
    const QByteArray header = value.trimmed();
    // A comma means several ranges, which are served as the whole body rather than as a multipart
    // answer.
    if (!header.startsWith("bytes=") || header.contains(','))
        return WholeBody{};
    const QByteArray range = header.mid(6).trimmed();
    const qsizetype dash = range.indexOf('-');
    if (dash < 0)
        return WholeBody{};
    const QByteArray left = range.left(dash).trimmed();
    const QByteArray right = range.mid(dash + 1).trimmed();
    bool ok = false;
    // Suffix form: "bytes=-500" on a 1000-byte body gives 500..999, and a suffix larger than the
    // body is clamped to start at 0.
    if (left.isEmpty()) {
        const qint64 suffix = right.toLongLong(&ok);
        if (!ok || suffix < 0)
            return WholeBody{};
        // A zero suffix or an empty body leaves no byte to send.
        if (suffix == 0 || total == 0)
            return Unsatisfiable{};
        return ByteRange{qMax<qint64>(0, total - suffix), total - 1};
    }
    const qint64 first = left.toLongLong(&ok);
    if (!ok || first < 0)
        return WholeBody{};
    // An open end, as in "bytes=100-", runs to the last byte.
    qint64 last = total - 1;
    if (!right.isEmpty()) {
        last = right.toLongLong(&ok);
        // A backwards range such as "bytes=9-3" counts as malformed and is served whole.
        if (!ok || last < first)
            return WholeBody{};
    }
    // Checked after the syntax: "bytes=2000-" on a 1000-byte body gets 416, while "bytes=0-5000"
    // is clamped to 0..999 below.
    if (first >= total)
        return Unsatisfiable{};
    return ByteRange{first, qMin(last, total - 1)};
}

// Header names compare without regard to case, so "content-length" matches "Content-Length".
bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- records and replies ----------------------------------------------------------------

QByteArray LocalServer::Request::path() const
{
    // "/a?b=1" gives "/a"; a target without a query is returned whole, so route lookup ignores
    // queries.
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

QByteArray LocalServer::Request::header(QByteArrayView name) const
{
    // The first match wins, and an absent header yields an empty array; hasHeader tells an empty
    // value apart from a missing header.
    for (const Header &h : headers) {
        if (sameName(h.name, name))
            return h.value;
    }
    return {};
}

bool LocalServer::Request::hasHeader(QByteArrayView name) const
{
    for (const Header &h : headers) {
        if (sameName(h.name, name))
            return true;
    }
    return false;
}

LocalServer::Reply LocalServer::Reply::withStatus(int status, QByteArray body, QByteArray contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    // An empty content type adds no header, so withStatus(204) sends only the status line and
    // Content-Length.
    if (!contentType.isEmpty())
        reply.headers.append(Header{"Content-Type", std::move(contentType)});
    return reply;
}

LocalServer::Reply LocalServer::Reply::json(int status, QByteArray body)
{
    return withStatus(status, std::move(body), "application/json");
}

LocalServer::Reply LocalServer::Reply::redirect(int status, const QByteArray &location)
{
    Reply reply;
    reply.status = status;
    // No body is set, so the answer carries Content-Length: 0 beside the Location.
    reply.headers.append(Header{"Location", location});
    return reply;
}

LocalServer::Reply LocalServer::Reply::file(const QString &path, bool honourRange)
{
    Reply reply;
    reply.bodyFile = path;
    reply.honourRange = honourRange;
    // The file is opened only when the reply is answered, so an unreadable path becomes a 500 at
    // that point.
    reply.headers.append(Header{"Content-Type", "application/octet-stream"});
    return reply;
}

// The status stays 200; it is sent only by the mid-body faults, which still write a head.
LocalServer::Reply LocalServer::Reply::failing(Fault fault, qint64 afterBytes)
{
    Reply reply;
    reply.fault = fault;
    reply.faultAfterBytes = afterBytes;
    return reply;
}

LocalServer::Reply &LocalServer::Reply::header(QByteArray name, QByteArray value)
{
    headers.append(Header{std::move(name), std::move(value)});
    return *this;
}

LocalServer::Reply &LocalServer::Reply::after(std::chrono::milliseconds wait)
{
    // Both chainers return *this, so a call like json(...).header(...).after(...) builds one
    // reply.
    delay = wait;
    return *this;
}

// ---- state shared between the caller's threads and the server's -------------------------

struct LocalServer::Shared {
    // One mutex covers every field; record() and each public accessor take it.
    mutable QMutex mutex;
    std::optional<Reply> fallback;
    std::map<QByteArray, Reply> routes;
    std::deque<Reply> queue;
    QList<Request> requests;
    int connections = 0;

    // Runs on the server thread once per complete request. The request is logged before the reply
    // is chosen, so requests answered with a fault are still recorded. Precedence is the queue,
    // then an exact path route, then the fallback, then 404.
    Reply record(const Request &request)
    {
        QMutexLocker lock(&mutex);
        requests.append(request);
        if (!queue.empty()) {
            // One-shot replies are used in FIFO order and win over routes, even for a different
            // path.
            Reply next = std::move(queue.front());
            queue.pop_front();
            return next;
        }
        if (const auto route = routes.find(request.path()); route != routes.end())
            return route->second;
        if (fallback)
            return *fallback;
        return Reply::withStatus(404, "no reply scripted for this path\n", "text/plain");
    }
};

// ---- one connection: read one request, answer it -----------------------------------------

namespace {

// Lives on the server thread as a child of Core. It owns its socket and deletes itself once the
// socket disconnects, or fails and is left unconnected.
class Connection : public QObject {
public:
    Connection(QTcpSocket *socket, bool tls, std::function<LocalServer::Reply(const LocalServer::Request &)> record,
               QObject *parent)
        : QObject(parent), m_socket(socket), m_tls(tls), m_record(std::move(record))
    {
        socket->setParent(this);
        connect(socket, &QIODevice::readyRead, this, &Connection::onReadyRead);
        // Both written-bytes signals re-run pump(), which tops the socket up as it drains; for
        // TLS, encrypted bytes leave the socket after plain ones are accepted.
        connect(socket, &QIODevice::bytesWritten, this, &Connection::pump);
        if (auto *ssl = qobject_cast<QSslSocket *>(socket))
            connect(ssl, &QSslSocket::encryptedBytesWritten, this, &Connection::pump);
        connect(socket, &QAbstractSocket::disconnected, this, &QObject::deleteLater);
        // Only an error that leaves the socket unconnected ends the Connection here; otherwise the
        // disconnected signal does it.
        connect(socket, &QAbstractSocket::errorOccurred, this, [this] {
            if (m_socket->state() == QAbstractSocket::UnconnectedState)
                deleteLater();
        });
    }

private:
    // Head while the headers are read, Body while the Content-Length bytes arrive, Answering once
    // the request has been handed off.
    enum class Phase { Head, Body, Answering };

    void onReadyRead()
    {
        if (m_phase == Phase::Answering) {
            m_socket->readAll(); // one request per connection; anything after it is ignored
            return;
        }
        m_buffer += m_socket->readAll();
        // Head and body can arrive in one read, so once readHead succeeds, the body check runs on
        // the same buffer.
        if (m_phase == Phase::Head && !readHead())
            return;
        // Without Content-Length, m_bodyLength stays 0 and the request is complete as soon as its
        // head is.
        if (m_phase == Phase::Body && m_buffer.size() - m_headLength >= m_bodyLength) {
            m_request.body = m_buffer.mid(m_headLength, m_bodyLength);
            m_request.raw = m_buffer.left(m_headLength + m_bodyLength);
            m_buffer.clear();
            m_phase = Phase::Answering;
            // A chunked request is still recorded, so the test sees it; only its scripted reply is
            // replaced.
            LocalServer::Reply reply = m_record(m_request);
            if (m_chunkedRequest)
                reply = LocalServer::Reply::withStatus(501, "chunked request bodies are not read\n");
            if (reply.delay.count() > 0)
                QTimer::singleShot(reply.delay, this, [this, reply] { answer(reply); });
            else
                answer(reply);
        }
    }

    // False while the head is incomplete or after a malformed one closed the connection.
    bool readHead()
    {
        // Until the blank line arrives, the head is incomplete.
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > headLimit)
                m_socket->abort();
            return false;
        }
        // Counts the four terminator bytes, so the body starts at m_headLength.
        m_headLength = end + 4;
        // Lines are split on LF, and the trim of each line below removes its CR.
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        // Requires exactly method, target and version separated by single spaces; anything else
        // aborts.
        if (requestLine.size() != 3) {
            m_socket->abort();
            return false;
        }
        m_request.method = requestLine[0];
        m_request.target = requestLine[1];
        m_request.tls = m_tls;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // A line with no colon, or one that starts with a colon, aborts; no blank line can
            // appear, since the head ends at the first one.
            if (colon <= 0) {
                m_socket->abort();
                return false;
            }
            m_request.headers.append(LocalServer::Header{line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        if (m_request.hasHeader("content-length")) {
            bool ok = false;
            m_bodyLength = m_request.header("content-length").toLongLong(&ok);
            // A negative, unparsable or too-large length aborts before any body is buffered.
            if (!ok || m_bodyLength < 0 || m_bodyLength > bodyLimit) {
                m_socket->abort();
                return false;
            }
        }
        // Chunked uploads are not needed by any client under test; such a request is recorded
        // without its body and answered 501.
        m_chunkedRequest = m_request.hasHeader("transfer-encoding");
        // Zero, so the request counts as complete with its head alone.
        if (m_chunkedRequest)
            m_bodyLength = 0;
        m_phase = Phase::Body;
        return true;
    }

    void answer(const LocalServer::Reply &reply)
    {
        using Fault = LocalServer::Fault;
        // Kept for pump(), which leaves a StallMidBody connection open after its bytes are sent.
        m_fault = reply.fault;
        // Nothing is written and the socket stays open; the Connection ends only when the client
        // disconnects.
        if (reply.fault == Fault::Silence)
            return;
        if (reply.fault == Fault::CloseAtOnce) {
            m_socket->disconnectFromHost();
            return;
        }

        int status = reply.status;
        qint64 total = reply.body.size();
        if (!reply.bodyFile.isEmpty()) {
            m_file = std::make_unique<QFile>(reply.bodyFile);
            if (!m_file->open(QIODevice::ReadOnly)) {
                m_file.reset();
                // Recurses with an in-memory 500; that reply names no file, so it goes no deeper.
                answer(LocalServer::Reply::withStatus(500, "body file cannot be opened\n"));
                return;
            }
            total = m_file->size();
        } else {
            m_body = reply.body;
        }

        QList<LocalServer::Header> headers = reply.headers;
        qint64 first = 0;
        qint64 length = total;
        // Ranges apply only to a 200 that has a Range header and honourRange set; other scripted
        // statuses are sent as given.
        if (reply.honourRange && status == 200 && m_request.hasHeader("range")) {
            const RangeAnswer range = readRange(m_request.header("range"), total);
            if (const auto *r = std::get_if<ByteRange>(&range)) {
                status = 206;
                first = r->first;
                // "bytes=10-19" on a 100-byte body gives 206, first 10, length 10 and
                // "Content-Range: bytes 10-19/100".
                length = r->last - r->first + 1;
                headers.append(LocalServer::Header{"Content-Range", "bytes " + QByteArray::number(r->first) + '-' +
                                                                        QByteArray::number(r->last) + '/' +
                                                                        QByteArray::number(total)});
            } else if (std::holds_alternative<Unsatisfiable>(range)) {
                // Length 0, so the 416 carries no body.
                status = 416;
                length = 0;
                headers.append(LocalServer::Header{"Content-Range", "bytes */" + QByteArray::number(total)});
            }
        }

        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
        bool hasLength = false;
        for (const LocalServer::Header &h : headers) {
            // A scripted Content-Length stops the computed one from being added and is not checked
            // against the bytes sent.
            hasLength = hasLength || sameName(h.name, "content-length");
            head += h.name + ": " + h.value + "\r\n";
        }
        if (!hasLength)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        // Always closing matches onReadyRead, which drops any bytes after the first request.
        head += "Connection: close\r\n\r\n";
        m_socket->write(head);

        // HEAD gets the same head, including the full Content-Length, but no body.
        if (m_request.method == "HEAD")
            length = 0;
        if (reply.fault == Fault::CloseMidBody || reply.fault == Fault::StallMidBody)
            length = qBound<qint64>(0, reply.faultAfterBytes, length);
        // The file is positioned at the range start once; pump() then reads it sequentially.
        if (m_file && !m_file->seek(first)) {
            m_socket->abort();
            return;
        }
        m_next = first;
        m_end = first + length;
        // m_sending keeps pump() inert for written-bytes signals that come before an answer is set
        // up or after it has finished.
        m_sending = true;
        pump();
    }

    [[nodiscard]] qint64 pending() const
    {
        // Adds TLS bytes still waiting to be encrypted and sent, so the high-water check sees
        // everything unsent.
        qint64 bytes = m_socket->bytesToWrite();
        if (auto *ssl = qobject_cast<QSslSocket *>(m_socket))
            bytes += ssl->encryptedBytesToWrite();
        return bytes;
    }

    void pump()
    {
        if (!m_sending)
            return;
        // A 3 MiB file with nothing pending gets four 256 KiB slices written, which brings pending
        // to 1 MiB; the rest waits for the written-bytes signals.
        while (m_next < m_end && pending() < highWaterBytes) {
            const qint64 slice = qMin(sliceBytes, m_end - m_next);
            const QByteArray data = m_file ? m_file->read(slice) : m_body.mid(m_next, slice);
            // An empty read before m_end, from a file shorter than planned or a read error, aborts
            // rather than leave the promised Content-Length short.
            if (data.isEmpty()) {
                m_socket->abort();
                return;
            }
            m_socket->write(data);
            m_next += data.size();
        }
        if (m_next < m_end)
            return;
        m_sending = false;
        if (m_fault != LocalServer::Fault::StallMidBody)
            m_socket->disconnectFromHost(); // sends what is buffered, then closes
    }

    QTcpSocket *m_socket;
    bool m_tls;
    std::function<LocalServer::Reply(const LocalServer::Request &)> m_record;

    Phase m_phase = Phase::Head;
    QByteArray m_buffer;
    qsizetype m_headLength = 0;
    qint64 m_bodyLength = 0;
    bool m_chunkedRequest = false;
    LocalServer::Request m_request;

    LocalServer::Fault m_fault = LocalServer::Fault::None;
    QByteArray m_body;
    std::unique_ptr<QFile> m_file;
    qint64 m_next = 0;
    qint64 m_end = 0;
    bool m_sending = false;
};

} // namespace

// ---- the listening socket, on the server's thread -----------------------------------------

class LocalServer::Core : public QTcpServer {
public:
    Core(std::shared_ptr<Shared> shared, LocalServer *owner, bool tls)
        : m_shared(std::move(shared)), m_owner(owner), m_tls(tls)
    {
    }

protected:
    // Runs on the server thread for each accepted descriptor, so the socket is created on and
    // belongs to that thread.
    void incomingConnection(qintptr descriptor) override
    {
        QTcpSocket *socket = m_tls ? new QSslSocket : new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            ::close(static_cast<int>(descriptor));
            return;
        }
        {
            QMutexLocker lock(&m_shared->mutex);
            // Counted before any TLS handshake, so clients that refuse the certificate still show
            // in connectionCount().
            ++m_shared->connections;
        }
        const std::shared_ptr<Shared> shared = m_shared;
        LocalServer *owner = m_owner;
        // Parented to Core, so every Connection is deleted with Core when the thread finishes.
        new Connection(
            socket, m_tls,
            [shared, owner](const Request &request) {
                // Runs on the server thread; requestReceived is emitted after recording and before
                // the Connection answers.
                Reply reply = shared->record(request);
                emit owner->requestReceived();
                return reply;
            },
            this);
        if (auto *ssl = qobject_cast<QSslSocket *>(socket)) {
            const TestCertificate &certificate = TestCertificate::shared();
            ssl->setLocalCertificate(certificate.certificate());
            ssl->setPrivateKey(certificate.privateKey());
            // Certificate and key are set before the handshake starts, and the client is not asked
            // for a certificate.
            ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->startServerEncryption();
        }
    }

private:
    std::shared_ptr<Shared> m_shared;
    LocalServer *m_owner;
    bool m_tls;
};

// ---- the public face ----------------------------------------------------------------------

LocalServer::LocalServer(Transport transport, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>()), m_thread(std::make_unique<QThread>()),
      m_transport(transport)
{
    // With no valid certificate, no thread starts and the port stays 0, so isListening() is false.
    if (transport == Transport::Tls && !TestCertificate::shared().isValid()) {
        m_error = TestCertificate::shared().error();
        return;
    }
    m_thread->setObjectName(QStringLiteral("LocalServer"));
    m_core = new Core(m_shared, this, transport == Transport::Tls);
    // Moved before the thread starts, so the listener's events are handled on the server thread.
    m_core->moveToThread(m_thread.get());
    // Deleted on its own thread once the loop has ended, taking every connection with it.
    connect(m_thread.get(), &QThread::finished, m_core, &QObject::deleteLater);
    m_thread->start();
    // Port 0 lets the system pick a free port; the blocking call returns only after m_port or
    // m_error has been set on the server thread.
    QMetaObject::invokeMethod(
        m_core,
        [this] {
            if (m_core->listen(QHostAddress::LocalHost, 0))
                m_port = m_core->serverPort();
            else
                m_error = m_core->errorString();
        },
        Qt::BlockingQueuedConnection);
}

LocalServer::~LocalServer()
{
    // quit() ends the loop, and the finished signal then deletes Core and its Connections before
    // the QThread object goes away.
    if (m_thread->isRunning()) {
        m_thread->quit();
        m_thread->wait();
    }
}

bool LocalServer::isListening() const
{
    // The port stays 0 unless listen() succeeded.
    return m_port != 0;
}

QString LocalServer::errorString() const
{
    return m_error;
}

quint16 LocalServer::port() const
{
    return m_port;
}

QUrl LocalServer::url(const QString &path) const
{
    const QString scheme = m_transport == Transport::Tls ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path));
}

void LocalServer::setReply(const Reply &reply)
{
    QMutexLocker lock(&m_shared->mutex);
    // Replaces any earlier default; it answers every request that has no queued reply and no
    // route.
    m_shared->fallback = reply;
}

void LocalServer::setReply(const QString &path, const Reply &reply)
{
    QMutexLocker lock(&m_shared->mutex);
    // Keyed by the UTF-8 path without its query, matching Request::path(); a second call for the
    // same path replaces the first.
    m_shared->routes.insert_or_assign(path.toUtf8(), reply);
}

void LocalServer::enqueueReply(const Reply &reply)
{
    QMutexLocker lock(&m_shared->mutex);
    // Each queued reply is used once, by the next request in arrival order, whatever its path.
    m_shared->queue.push_back(reply);
}

QList<LocalServer::Request> LocalServer::requests() const
{
    QMutexLocker lock(&m_shared->mutex);
    // Returns a copy taken under the lock, so the caller can read it while new requests arrive.
    return m_shared->requests;
}

int LocalServer::requestCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return int(m_shared->requests.size());
}

int LocalServer::connectionCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->connections;
}

void LocalServer::clearRequests()
{
    QMutexLocker lock(&m_shared->mutex);
    // Only the request log is cleared; routes, the queue, the fallback and the connection count
    // stay.
    m_shared->requests.clear();
}

} // namespace tavrine::test

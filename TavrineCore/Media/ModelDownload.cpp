#include "Media/ModelDownload.h"

#include "Model/EngineSettings.h"
#include "Store/PrivateFiles.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <climits>
#include <sys/stat.h>

namespace tavrine {

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One run of ModelDownload: lives on the calling thread for the length of the transfer. Every
// handler runs on that thread, so nothing here is locked; the cancellation hook only posts an
// abort to it.
class Transfer : public QObject {
public:
    Transfer(const ModelDownload &download, const ModelStore::Configuration &configuration,
             const ModelProviding::Progress &progress)
        : m_download(download), m_configuration(configuration), m_progress(progress),
          m_buffer(ModelDownload::readBufferBytes, Qt::Uninitialized)
    {
    }

    Result<void, QString> run(const CancelToken &cancel)
    {
        if (cancel.stop_requested())
            return failure(QStringLiteral("cancelled before the request"));
        // The hook may run on any thread; the abort itself happens on this one. A call still
        // queued when this object is gone is dropped by Qt.
        CancelHook hook(cancel, [this] {
            QMetaObject::invokeMethod(
                this, [this] { abort(QStringLiteral("cancelled")); }, Qt::QueuedConnection);
        });
        send(m_download.url);
        if (!m_ended)
            m_loop.exec();
        if (m_error)
            return failure(*m_error);
        return {};
    }

private:
    void send(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // HTTP/1.1: the reply's bounded read buffer then holds back the socket itself, so data
        // never piles up in memory when the disk is slower than the network.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setSslConfiguration(m_configuration.tls);
        request.setTransferTimeout(int(std::min<qint64>(m_configuration.inactivityTimeout.count(), INT_MAX)));
        // Byte positions only mean something in the file's own bytes: no compression.
        request.setRawHeader("Accept-Encoding", "identity");
        if (m_download.offset > 0)
            request.setRawHeader("Range", "bytes=" + QByteArray::number(m_download.offset) + '-');

        m_reply = m_session.get(request);
        m_reply->setReadBufferSize(ModelDownload::readBufferBytes);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &Transfer::decide);
        connect(m_reply, &QIODevice::readyRead, this, &Transfer::write);
        connect(m_reply, &QNetworkReply::finished, this, &Transfer::complete);
    }

    // The answer's head has arrived: take the body, follow a redirect, or refuse.
    void decide()
    {
        if (m_decided || m_ended)
            return;
        const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid()) {
            refuse(QStringLiteral("the answer is not an HTTP response"));
            return;
        }
        const int status = statusAttribute.toInt();
        if (isRedirect(status)) {
            follow(status);
            return;
        }
        m_decided = true;
        if (status == 200) {
            startFromScratch();
            return;
        }
        if (status != 206) {
            refuse(QStringLiteral("unexpected HTTP status %1").arg(status));
            return;
        }
        const QByteArray contentRange = m_reply->rawHeader("Content-Range");
        const std::optional<qint64> start = ModelDownload::rangeStart(
            m_reply->hasRawHeader("Content-Range") ? std::optional(contentRange) : std::nullopt);
        if (m_download.offset > 0 && start == m_download.offset) {
            appendFrom(m_download.offset);
        } else if (start == 0) {
            // The whole file from its first byte, although a later start was asked for.
            startFromScratch();
        } else {
            // The server's range contradicts the file: what it holds can no longer be trusted.
            QFile::remove(m_download.file);
            refuse(QStringLiteral("partial answer from an unexpected position (Content-Range \"%1\")")
                       .arg(QString::fromLatin1(contentRange)));
        }
    }

    void follow(int status)
    {
        const QUrl from = m_reply->url();
        const QByteArray location = m_reply->rawHeader("Location");
        const QUrl target = from.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
        const bool secure = target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        if (location.isEmpty() || !target.isValid() || !secure || !EngineSettings::isAllowedServerURL(target)) {
            refuse(QStringLiteral("redirect (HTTP %1) to a refused address").arg(status));
            return;
        }
        if (m_redirects >= ModelDownload::maxRedirects) {
            refuse(QStringLiteral("more than %1 redirects").arg(ModelDownload::maxRedirects));
            return;
        }
        ++m_redirects;
        dropReply();
        send(target);
    }

    void startFromScratch()
    {
        m_file.setFileName(m_download.file);
        // Unbuffered: a failed write (a full disk) shows at once, not at a later flush.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            refuse(m_file.errorString());
            return;
        }
        keepPrivate();
        m_received = 0;
    }

    void appendFrom(qint64 offset)
    {
        m_file.setFileName(m_download.file);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            refuse(m_file.errorString());
            return;
        }
        keepPrivate();
        m_received = offset;
    }

    // The partial file is the user's alone, also one left by an earlier version.
    void keepPrivate() { (void)::fchmod(m_file.handle(), privatefiles::fileMode); }

    void write()
    {
        if (m_ended)
            return;
        if (!m_decided)
            decide();
        // Nothing to take when the answer was refused, or while a redirect is being followed
        // (the redirect's own body is dropped with its reply).
        if (m_ended || !m_file.isOpen())
            return;
        while (m_reply->bytesAvailable() > 0) {
            const qint64 n = m_reply->read(m_buffer.data(), m_buffer.size());
            if (n <= 0)
                break;
            if (m_file.write(m_buffer.constData(), n) != n) {
                abort(m_file.errorString());
                return;
            }
            m_received += n;
            report();
            if (m_received > m_download.total) {
                // More than the model's size: the body is wrong whatever follows, and the
                // verification will say so. Stop before it fills the disk.
                m_overrun = true;
                abort(std::nullopt);
                return;
            }
        }
    }

    void report()
    {
        const double fraction = std::min(1.0, double(m_received) / double(std::max<qint64>(m_download.total, 1)));
        if (fraction - m_lastReported >= 0.005 || m_received == m_download.total) {
            m_lastReported = fraction;
            if (m_progress)
                m_progress(ModelState::Downloading{fraction, m_received, m_download.total});
        }
    }

    void complete()
    {
        if (m_ended)
            return;
        QNetworkReply *const reply = m_reply;
        if (!m_decided && reply->error() == QNetworkReply::NoError) {
            decide();
            if (m_ended || m_reply != reply)
                return; // refused, or a redirect is being followed
        }
        write(); // whatever is still buffered
        if (m_ended)
            return;
        end(reply->error() != QNetworkReply::NoError ? std::optional(reply->errorString()) : std::nullopt);
    }

    // Ends the transfer with this failure (unless an earlier one was recorded).
    void refuse(const QString &error)
    {
        m_decided = true;
        abort(error);
    }

    void abort(const std::optional<QString> &error)
    {
        if (m_ended)
            return;
        if (error && !m_error)
            m_error = error;
        dropReply();
        end(std::nullopt);
    }

    void end(const std::optional<QString> &error)
    {
        if (m_ended)
            return;
        m_ended = true;
        if (error && !m_error && !m_overrun)
            m_error = error;
        m_file.close();
        m_loop.quit();
    }

    // Lets go of the current reply. Deleting a reply aborts its request; the deletion waits
    // for the event loop because this may run inside one of the reply's own signals, where an
    // abort would report a second error for it. A reply still there when the transfer ends
    // goes with the manager, its parent.
    void dropReply()
    {
        if (!m_reply)
            return;
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }

    const ModelDownload &m_download;
    const ModelStore::Configuration &m_configuration;
    const ModelProviding::Progress &m_progress;
    QEventLoop m_loop;
    QNetworkAccessManager m_session;
    QNetworkReply *m_reply = nullptr;
    QFile m_file;
    QByteArray m_buffer;
    qint64 m_received = 0;
    double m_lastReported = -1.0;
    int m_redirects = 0;
    bool m_decided = false;
    bool m_overrun = false;
    bool m_ended = false;
    std::optional<QString> m_error;
};

} // namespace

Result<void, QString> ModelDownload::run(const ModelStore::Configuration &configuration,
                                         const ModelProviding::Progress &progress, const CancelToken &cancel) const
{
    Transfer transfer(*this, configuration, progress);
    return transfer.run(cancel);
}

std::optional<qint64> ModelDownload::rangeStart(const std::optional<QByteArray> &header)
{
    if (!header)
        return std::nullopt;
    QByteArray last;
    for (const QByteArray &piece : header->split(' ')) {
        if (!piece.isEmpty())
            last = piece;
    }
    const qsizetype dash = last.indexOf('-');
    const QByteArray first = dash < 0 ? last : last.left(dash);
    bool ok = false;
    const qint64 start = first.toLongLong(&ok, 10);
    return ok ? std::optional(start) : std::nullopt;
}

} // namespace tavrine

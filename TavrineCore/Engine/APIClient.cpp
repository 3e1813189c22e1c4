#include "Engine/APIClient.h"

#include "Model/EngineSettings.h"
#include "Text/UnicodeScalars.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace tavrine {

namespace {

constexpr double minimumAudioSeconds = 0.1;
constexpr double maximumAudioSeconds = 43200;

void appendString(QByteArray &out, const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xf];
                out += hex[c & 0xf];
            } else {
                out += c; // "/" included: the server expects it plain
            }
        }
    }
    out += '"';
}

// The shortest decimal text that reads back as the same double.
QByteArray shortestNumber(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? QByteArray(buffer, end - buffer) : QByteArray();
}

// Internet date-time in America/Sao_Paulo, whole seconds, offset with a colon or Z.
std::optional<QString> recordedAtText(const QDateTime &instant)
{
    if (!instant.isValid())
        return std::nullopt;
    const QDateTime local = instant.toTimeZone(LocalDay::timeZone());
    const QDate date = local.date();
    const QTime time = local.time();
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(),
                                     time.hour(), time.minute(), time.second());
    const int offset = local.offsetFromUtc();
    if (offset == 0)
        return text + QLatin1Char('Z');
    const int minutes = std::abs(offset) / 60;
    return text + QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

// The four answer members that are read. A member that is present must be a string (null
// counts as absent); anything else means there is no usable reply at all. The texts are made
// Unicode as they come in: bytes that are not UTF-8 and escaped unpaired surrogates (a server
// that cut a message inside an emoji) become U+FFFD, so a refusal kept in a recording can
// always be saved and read back.
struct Reply {
    std::optional<QString> result;
    std::optional<QString> originalResult;
    std::optional<QString> error;
    std::optional<QString> message;
};

std::optional<Reply> decodeReply(const QByteArray &body)
{
    QJsonParseError parseError{};
    QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error == QJsonParseError::IllegalUTF8String)
        document = QJsonDocument::fromJson(QString::fromUtf8(body).toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    bool ok = true;
    const auto member = [&](QLatin1StringView key) -> std::optional<QString> {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString()) {
            ok = false;
            return std::nullopt;
        }
        return unicode::withoutUnpairedSurrogates(value.toString());
    };
    Reply reply{member(QLatin1StringView("result")), member(QLatin1StringView("original_result")),
                member(QLatin1StringView("error")), member(QLatin1StringView("message"))};
    return ok ? std::optional(std::move(reply)) : std::nullopt;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Errors of the connection itself (refused, closed, timed out, TLS, proxy) as opposed to the
// HTTP errors Qt derives from a complete answer's status.
bool answerIsIncomplete(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return false;
    const bool httpContent = error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError;
    const bool httpServer = error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return !(httpContent || httpServer);
}

// One call of submit(): the request, its redirects and the reading of the answer. Lives on
// the manager's thread and deletes itself once it has handed over its outcome.
class Attempt : public QObject {
public:
    Attempt(QNetworkAccessManager *session, std::chrono::milliseconds timeout, CancelToken token, QObject *context,
            std::function<void(SubmissionOutcome)> done)
        : m_session(session), m_timeout(timeout), m_token(std::move(token)), m_context(context), m_done(std::move(done))
    {
        // The context going away abandons the attempt: its outcome has nowhere to go.
        connect(context, &QObject::destroyed, this, [this] {
            m_done = nullptr;
            finish(SubmissionOutcome::Retry{RetryReason::offline});
        });
        // The hook may run on any thread; it only asks this object's thread to stop.
        m_hook.emplace(m_token, [this] {
            QMetaObject::invokeMethod(
                this, [this] { finish(SubmissionOutcome::Retry{RetryReason::offline}); }, Qt::QueuedConnection);
        });
    }

    // Posts `body` to `url`; the outcome goes to `done`. A stopped token wins over everything.
    void start(const QUrl &url, QByteArray body)
    {
        if (m_token.stop_requested() || !m_session) {
            finish(SubmissionOutcome::Retry{RetryReason::offline});
            return;
        }
        m_verb = QByteArrayLiteral("POST");
        m_body = std::move(body);
        send(url, m_verb, m_body);
    }

    // Ends the attempt without a request (the body was refused locally).
    void conclude(SubmissionOutcome outcome)
    {
        if (m_token.stop_requested())
            outcome = SubmissionOutcome::Retry{RetryReason::offline};
        finish(std::move(outcome));
    }

private:
    void send(const QUrl &url, const QByteArray &verb, const QByteArray &body)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(int(m_timeout.count()));
        m_answer.clear();
        m_overflowStatus.reset();
        if (verb == "POST") {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            m_reply = m_session->post(request, body);
        } else {
            m_reply = m_session->get(request);
        }
        m_reply->setReadBufferSize(64 * 1024);
        connect(m_reply, &QIODevice::readyRead, this, &Attempt::read);
        connect(m_reply, &QNetworkReply::finished, this, &Attempt::answered);
        // A reply deleted under us (its manager destroyed) ends the attempt as offline.
        connect(m_reply, &QObject::destroyed, this, [this] { finish(SubmissionOutcome::Retry{RetryReason::offline}); });
    }

    [[nodiscard]] int statusOf(QNetworkReply *reply) const
    {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        return status.isValid() ? status.toInt() : 0;
    }

    void read()
    {
        while (!m_overflowStatus && m_reply->bytesAvailable() > 0) {
            m_answer += m_reply->read(APIClient::maxAnswerBytes - m_answer.size() + 1);
            if (m_answer.size() > APIClient::maxAnswerBytes) {
                // Stop reading: the status alone classifies an oversized answer. The reply is
                // aborted outside its own signal.
                m_overflowStatus = statusOf(m_reply);
                m_answer.clear();
                disconnect(m_reply, &QIODevice::readyRead, this, &Attempt::read);
                QMetaObject::invokeMethod(this, &Attempt::answered, Qt::QueuedConnection);
            }
        }
    }

    void answered()
    {
        if (m_finished)
            return;
        if (m_token.stop_requested()) {
            finish(SubmissionOutcome::Retry{RetryReason::offline});
            return;
        }
        if (!m_overflowStatus)
            read();
        const int status = m_overflowStatus ? *m_overflowStatus : statusOf(m_reply);
        if (status == 0) {
            finish(SubmissionOutcome::Retry{RetryReason::offline});
            return;
        }
        if (isRedirect(status) && !m_overflowStatus && followRedirect(status))
            return;
        const bool statusAlone = m_overflowStatus || answerIsIncomplete(m_reply->error());
        finish(APIClient::classify(status, statusAlone ? QByteArray() : m_answer));
    }

    // True when a new request has been sent to the redirect's target.
    bool followRedirect(int status)
    {
        const QUrl from = m_reply->url();
        const QByteArray location = m_reply->rawHeader("Location");
        if (location.isEmpty() || m_redirects >= APIClient::maxRedirects)
            return false;
        const QUrl target = from.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
        const bool downgrade = from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                               target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
        if (!target.isValid() || downgrade || !EngineSettings::isAllowedServerURL(target))
            return false;
        ++m_redirects;
        // As HTTP clients do: 307 and 308 repeat the request, the others continue with a GET.
        const bool repeat = status == 307 || status == 308;
        const QByteArray verb = repeat ? m_verb : QByteArrayLiteral("GET");
        const QByteArray body = repeat ? m_body : QByteArray();
        dropReply();
        m_verb = verb;
        m_body = body;
        send(target, verb, body);
        return true;
    }

    void dropReply()
    {
        if (!m_reply)
            return;
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }

    void finish(SubmissionOutcome outcome)
    {
        if (m_finished)
            return;
        m_finished = true;
        dropReply();
        if (m_done && m_context) {
            QMetaObject::invokeMethod(
                m_context.data(), [done = std::move(m_done), outcome = std::move(outcome)] { done(outcome); },
                Qt::QueuedConnection);
        }
        deleteLater();
    }

    QPointer<QNetworkAccessManager> m_session;
    std::chrono::milliseconds m_timeout;
    CancelToken m_token;
    QPointer<QObject> m_context;
    std::function<void(SubmissionOutcome)> m_done;
    QByteArray m_verb;
    QByteArray m_body;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_answer;
    std::optional<int> m_overflowStatus;
    int m_redirects = 0;
    bool m_finished = false;
    // Last member: destroyed first, so the hook never runs against a half-destroyed object.
    std::optional<std::stop_callback<std::function<void()>>> m_hook;
};

} // namespace

APIClient::APIClient(QUrl serverURL, QString appVersion, QNetworkAccessManager *session, std::chrono::milliseconds timeout)
    : m_serverURL(std::move(serverURL)), m_appVersion(std::move(appVersion)), m_session(session), m_timeout(timeout)
{
}

const QList<std::pair<QString, QString>> &APIClient::transcriber()
{
    static const QList<std::pair<QString, QString>> entries{
        {QStringLiteral("engine"), QStringLiteral("whisper.cpp")},
        {QStringLiteral("model"), QStringLiteral("large-v3-turbo-q5_0")},
        {QStringLiteral("language"), QStringLiteral("pt")},
    };
    return entries;
}

std::optional<QByteArray> APIClient::encodeBody(const SubmissionPayload &payload) const
{
    if (std::isnan(payload.audioSeconds))
        return std::nullopt;
    const std::optional<QString> recordedAt = recordedAtText(payload.recordedAt);
    if (!recordedAt)
        return std::nullopt;
    const double audioSeconds = std::clamp(payload.audioSeconds, minimumAudioSeconds, maximumAudioSeconds);

    QByteArray out;
    out.reserve(payload.transcript.size() + payload.title.size() + 512);
    out += "{\"schema\":1,\"submission_id\":";
    appendString(out, payload.submissionID.toString(QUuid::WithoutBraces).toLower());
    out += ",\"title\":";
    appendString(out, payload.title);
    out += ",\"day\":";
    appendString(out, payload.day.iso());
    out += ",\"recorded_at\":";
    appendString(out, *recordedAt);
    out += ",\"audio_seconds\":";
    out += shortestNumber(audioSeconds);
    out += ",\"transcript\":";
    appendString(out, payload.transcript);
    out += ",\"transcriber\":{";
    bool first = true;
    for (const auto &[key, value] : transcriber()) {
        if (!first)
            out += ',';
        first = false;
        appendString(out, key);
        out += ':';
        appendString(out, value);
    }
    out += "},\"app_version\":";
    appendString(out, m_appVersion);
    out += '}';
    return out;
}

SubmissionOutcome APIClient::classify(int status, const QByteArray &body)
{
    const std::optional<Reply> reply = decodeReply(body);
    if (status == 200) {
        const std::optional<SubmissionResult> result = reply && reply->result
                                                           ? fromRawValue<SubmissionResult>(*reply->result)
                                                           : std::nullopt;
        if (!result)
            return SubmissionOutcome::Retry{RetryReason::serverUnavailable};
        if (*result != SubmissionResult::duplicateSubmission)
            return SubmissionOutcome::Sent{*result};
        const std::optional<SubmissionResult> original = reply->originalResult
                                                             ? fromRawValue<SubmissionResult>(*reply->originalResult)
                                                             : std::nullopt;
        return SubmissionOutcome::Sent{original.value_or(SubmissionResult::duplicateSubmission)};
    }
    if (status == 413 || status == 422) {
        ServerRejection rejection = ServerRejection::fromServer(status, reply ? reply->error : std::nullopt,
                                                                reply ? reply->message : std::nullopt);
        return SubmissionOutcome::Attention{AttentionReason::Rejected{std::move(rejection)}};
    }
    return SubmissionOutcome::Retry{RetryReason::serverUnavailable};
}

void APIClient::submit(const SubmissionPayload &payload, CancelToken token, QObject *context,
                       std::function<void(SubmissionOutcome)> done)
{
    auto *attempt = new Attempt(m_session, m_timeout, std::move(token), context, std::move(done));
    const std::optional<QByteArray> body = encodeBody(payload);
    if (!body) {
        attempt->conclude(SubmissionOutcome::Attention{
            AttentionReason::Rejected{ServerRejection{0, QStringLiteral("invalid_body"), std::nullopt}}});
        return;
    }
    // Checked in memory before anything goes on the wire.
    if (body->size() > maxBodyBytes) {
        attempt->conclude(SubmissionOutcome::Attention{AttentionReason::TooLarge{}});
        return;
    }
    attempt->start(m_serverURL, *body);
}

} // namespace tavrine

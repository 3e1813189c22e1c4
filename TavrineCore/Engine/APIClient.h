#pragma once

#include "Engine/SubmissionTransport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace tavrine {

// The real sender: one HTTP POST of the submission's JSON body to the server address, and
// the classification of the answer. It retries nothing by itself.
//
// The body is posted to exactly `serverURL`. A redirect is followed only to an address
// EngineSettings::isAllowedServerURL accepts, never from https to http, and at most
// maxRedirects times; otherwise the 3xx itself is the answer. TLS errors are never ignored.
// Only the first maxAnswerBytes of an answer are read; past that the status alone decides.
// Nothing is logged here.
//
// A value with no state beyond its fields. The manager, and so every call of submit(), belongs
// to the thread the manager lives on (the main thread in the application).
class APIClient final : public SubmissionTransport {
public:
    // The largest request body ever sent, in bytes of encoded JSON.
    static constexpr qsizetype maxBodyBytes = 524288;
    static constexpr qsizetype maxAnswerBytes = 1024 * 1024;
    static constexpr int maxRedirects = 5;

    APIClient(QUrl serverURL, QString appVersion, QNetworkAccessManager *session, std::chrono::milliseconds timeout);

    [[nodiscard]] const QUrl &serverURL() const { return m_serverURL; }
    [[nodiscard]] const QString &appVersion() const { return m_appVersion; }
    [[nodiscard]] QNetworkAccessManager *session() const { return m_session; }
    [[nodiscard]] std::chrono::milliseconds timeout() const { return m_timeout; }

    // Which recogniser, model and language produced the text: the body's "transcriber" object.
    [[nodiscard]] static const QList<std::pair<QString, QString>> &transcriber();

    // The request body: compact JSON, keys in a fixed order, "/" written plainly. Absent when
    // the payload cannot be written as JSON (an audio duration that is not a number, an
    // invalid recording time).
    [[nodiscard]] std::optional<QByteArray> encodeBody(const SubmissionPayload &payload) const;

    // The outcome of an answer with this HTTP status (0: no HTTP answer) and body. A pure
    // function of its arguments.
    [[nodiscard]] static SubmissionOutcome classify(int status, const QByteArray &body);

    void submit(const SubmissionPayload &payload, CancelToken token, QObject *context,
                std::function<void(SubmissionOutcome)> done) override;

private:
    QUrl m_serverURL;
    QString m_appVersion;
    QNetworkAccessManager *m_session;
    std::chrono::milliseconds m_timeout;
};

} // namespace tavrine

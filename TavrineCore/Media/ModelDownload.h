#pragma once

#include "Media/ModelProviding.h"
#include "Media/ModelStore.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavrine {

// The transfer step of a model download: one HTTP GET that continues the partial file where
// it ends, writes the body to it as it arrives, checks that the answer fits the request and
// reports progress. Only ModelStore uses it; the store verifies the result.
struct ModelDownload {
    QUrl url;
    // The partial file.
    QString file;
    // The bytes the partial file held when the transfer started: the start of the requested
    // range ("Range: bytes=<offset>-"); 0 asks for the whole file, with no Range header.
    qint64 offset = 0;
    // The model's expected size in bytes.
    qint64 total = 0;

    // At most this many bytes of the body wait in memory between network and disk.
    static constexpr qint64 readBufferBytes = 1024 * 1024;
    // Redirects followed per transfer; each must lead to an https address that
    // EngineSettings::isAllowedServerURL accepts.
    static constexpr int maxRedirects = 5;

    // Runs the transfer on the calling thread, in an event loop of its own, and returns when
    // it has ended: success once the whole body has been written, else the description of the
    // failure. Reports `downloading` through `progress` on the calling thread, in steps of at
    // least half a per cent of `total`, and always when the file reaches `total` bytes.
    //
    // The partial file afterwards: appended to (206 from `offset`), rewritten from zero (200,
    // or 206 from 0), deleted (206 from any other position or without a readable range), or
    // untouched (any other status, no answer, a refused redirect). Bytes written before a
    // failure or cancellation stay. A body that runs past `total` is cut there and counts as
    // ended: the file is then longer than the model and fails verification.
    [[nodiscard]] Result<void, QString> run(const ModelStore::Configuration &configuration,
                                            const ModelProviding::Progress &progress, const CancelToken &cancel) const;

    // The first byte position of a Content-Range value: the last blank-separated word, up to
    // its first "-", as a decimal number. "bytes 1000-1999/2000" gives 1000; "bytes */2000",
    // an absent header or any other text gives nothing.
    [[nodiscard]] static std::optional<qint64> rangeStart(const std::optional<QByteArray> &header);
};

} // namespace tavrine

#pragma once

#include "Media/ModelProviding.h"
#include "Media/WhisperModel.h"

#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrine {

// Keeps one speech model in a folder: the model file (named after the model), the download in
// progress beside it (name + ".partial", resumed across attempts) and the marker that records
// a successful verification (name + ".sha256": the expected digest, nothing before or after).
//
// A download checks free space, fetches the rest of the partial file over HTTPS with a
// ranged request, verifies size and SHA-256, moves the file into place and writes the marker.
// The file is streamed to disk and hashed in large reads; it is never held in memory. A
// redirect is followed only to an https address (at most five in a row), never to plain http.
//
// The store holds nothing that changes after construction: isInstalled() and fileURL() may be
// called from any thread, also while a download runs. Two downloads at once would share the
// partial file; the engine never starts a second one while one is running.
class ModelStore final : public ModelProviding {
public:
    // The free space a download needs in the model folder, in bytes. The bytes already in the
    // partial file are not counted against it.
    static constexpr qint64 requiredFreeBytes = 2'000'000'000;

    // The available bytes on the volume that holds a folder; absent when that cannot be told.
    // Called on the downloading thread.
    using FreeBytes = std::function<std::optional<qint64>(const QString &folder)>;

    // How downloads talk to the network.
    struct Configuration {
        // The peer must pass this configuration's verification: TLS errors are never ignored.
        // A fresh copy of the process's default at construction.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // A transfer that moves no byte for this long fails.
        std::chrono::milliseconds inactivityTimeout{60'000};
    };

    // Touches nothing: the folder is created by the first download.
    ModelStore(WhisperModel model, QString directory, Configuration configuration,
               FreeBytes freeBytes = &ModelStore::availableBytes);

    [[nodiscard]] const WhisperModel &model() const { return m_model; }
    [[nodiscard]] const QString &directory() const { return m_directory; }
    [[nodiscard]] const Configuration &configuration() const { return m_configuration; }

    // The folder joined with the model's name.
    [[nodiscard]] QString fileURL() const override;
    [[nodiscard]] QString partialFile() const;
    [[nodiscard]] QString markerFile() const;

    // The model file has exactly the model's size and the marker reads exactly as the model's
    // digest (a trailing line end does not count). Any read failure gives false.
    [[nodiscard]] bool isInstalled() const override;

    // In order: installed already → `ready`. A model file of the right size (its marker lost)
    // is hashed: a match writes the marker and ends `ready`; otherwise it is deleted. Less free
    // space than requiredFreeBytes fails with `insufficientDisk` before any request. A partial
    // file larger than the model is deleted; a shorter one is completed by a ranged transfer
    // (any transfer failure, cancellation included: `network`, partial file kept). The complete
    // partial file must have the model's size and digest, else it is deleted and the download
    // fails with `checksumMismatch`; it then replaces any model file (a failed move:
    // `checksumMismatch`, partial file kept), the marker is written (a failure of that write
    // is not reported) and the download ends `ready`.
    [[nodiscard]] Result<void, ModelFailure> download(const Progress &progress, const CancelToken &cancel) override;

    // The lower-case hexadecimal SHA-256 digest of the file's contents (64 characters), read
    // in 8 MiB pieces; or the system's description when the file cannot be opened or read.
    [[nodiscard]] static Result<QString, QString> sha256(const QString &path);

    // The bytes available to this user on the volume that holds `folder`; absent when the
    // folder does not exist or the volume cannot be queried.
    [[nodiscard]] static std::optional<qint64> availableBytes(const QString &folder);

private:
    // Writes the marker atomically; a failure is ignored (the next download re-verifies).
    void writeMarker() const;

    WhisperModel m_model;
    QString m_directory;
    Configuration m_configuration;
    FreeBytes m_freeBytes;
};

} // namespace tavrine

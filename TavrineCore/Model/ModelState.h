#pragma once

#include "Model/EnumSupport.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace tavrine {

// Why the speech model's download failed. Raw value = case name.
enum class ModelFailure {
    insufficientDisk, // too little free disk space for the download
    checksumMismatch, // the downloaded file does not match its expected SHA-256 digest
    network,          // the transfer failed
};

template <>
struct RawValues<ModelFailure> {
    static constexpr std::array table{
        std::pair{ModelFailure::insufficientDisk, std::u16string_view(u"insufficientDisk")},
        std::pair{ModelFailure::checksumMismatch, std::u16string_view(u"checksumMismatch")},
        std::pair{ModelFailure::network, std::u16string_view(u"network")},
    };
};

[[nodiscard]] QString message(ModelFailure failure);

// The speech model's state as the engine publishes it. Not stored.
struct ModelState : CaseAccess<ModelState> {
    // No verified model file is installed.
    struct NotDownloaded {
        bool operator==(const NotDownloaded &) const = default;
    };
    struct Downloading {
        double progress = 0; // 0 to 1
        qint64 receivedBytes = 0;
        qint64 totalBytes = 0;
        bool operator==(const Downloading &) const = default;
    };
    // The downloaded file's checksum is being verified.
    struct Verifying {
        bool operator==(const Verifying &) const = default;
    };
    // Installed and verified: transcription can run.
    struct Ready {
        bool operator==(const Ready &) const = default;
    };
    // The last download failed.
    struct Failed {
        ModelFailure failure;
        bool operator==(const Failed &) const = default;
    };
    using Value = std::variant<NotDownloaded, Downloading, Verifying, Ready, Failed>;

    // notDownloaded: the state before anything is known about the model.
    ModelState() = default;
    template <CaseOf<Value> C>
    ModelState(C c) : value(std::move(c))
    {
    }
    bool operator==(const ModelState &) const = default;

    // The case name without its values: "notDownloaded", "downloading", "verifying",
    // "ready" or "failed".
    [[nodiscard]] QString kind() const;
    // The five kinds in declaration order.
    [[nodiscard]] static QStringList allKinds();

    Value value;
};

} // namespace tavrine

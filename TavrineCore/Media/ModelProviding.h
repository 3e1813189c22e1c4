#pragma once

#include "Model/ModelState.h"
#include "Support/Cancellation.h"
#include "Support/Result.h"

#include <QString>

#include <functional>

namespace tavrine {

// The speech model file as the engine sees it: where it lives, whether it is installed, and how
// to get it. The live implementation is ModelStore; tests can hand in another.
class ModelProviding {
public:
    // Receives each state a download passes through (see download()).
    using Progress = std::function<void(const ModelState &)>;

    virtual ~ModelProviding() = default;

    // The model file's location, an absolute local path (the file need not exist). Any thread.
    [[nodiscard]] virtual QString fileURL() const = 0;

    // True when the verified model file is in place. Cheap (a size check and a 64-byte read,
    // never a hash), so the engine can ask at every start. Any thread.
    [[nodiscard]] virtual bool isInstalled() const = 0;

    // Fetches, verifies and installs the model; succeeds at once when it is installed already.
    // Blocks the calling thread (never the main thread) until the model is ready or the
    // download has failed.
    //
    // Reports, in this order: at most one `verifying` (a file in place whose marker was lost is
    // being checked), then `downloading` values with growing progress, then `verifying`, then
    // `ready` on success; or `ready` alone when the model was already installed. A failure ends
    // the reports where it happens; `notDownloaded` and `failed` are never reported.
    //
    // Threading: `progress` is called only on the thread that called download(), one report
    // after another, and never after download() has returned. A caller that hands each report
    // to the main thread with a queued call (postToMain) and then hands the result over the
    // same way has them applied on the main thread in the order they were made, the result
    // last.
    //
    // Stopping `cancel` ends a running transfer promptly (or a verification between two of its
    // reads) with `network`; what was downloaded stays for the next call, which resumes from it.
    [[nodiscard]] virtual Result<void, ModelFailure> download(const Progress &progress, const CancelToken &cancel) = 0;
};

} // namespace tavrine

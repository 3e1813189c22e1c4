#pragma once

#include "Media/ModelProviding.h"
#include "support/Gate.h"

#include <QList>

#include <atomic>
#include <optional>

namespace tavrine::test {

// A speech model that is installed unless the test says otherwise, and whose download the
// test scripts.
class FakeModel final : public ModelProviding {
public:
    std::atomic<bool> installed = true;
    // What the next download reports, in order, and how it ends (absent: success, which also
    // makes the model installed). The download waits at `gate` after its reports.
    QList<ModelState> reports;
    std::optional<ModelFailure> outcome;
    Gate gate{true};
    std::atomic<int> downloads = 0;

    [[nodiscard]] QString fileURL() const override;
    [[nodiscard]] bool isInstalled() const override;
    [[nodiscard]] Result<void, ModelFailure> download(const Progress &progress, const CancelToken &cancel) override;
};

} // namespace tavrine::test

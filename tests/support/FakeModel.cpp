/*
 * Counts downloads, replays the queued progress reports, waits at the gate, then fails with
 * `outcome` or marks the model installed.
 */
#include "support/FakeModel.h"

namespace tavrine::test {

QString FakeModel::fileURL() const
{
    return QStringLiteral("/nowhere/model.bin");
}

bool FakeModel::isInstalled() const
{
    return installed;
}

Result<void, ModelFailure> FakeModel::download(const Progress &progress, const CancelToken &cancel)
{
    ++downloads;
    for (const ModelState &report : reports)
        progress(report);
    // Cancellation at the gate reports a network failure.
    if (!gate.pass(cancel))
        return failure(ModelFailure::network);
    if (outcome)
        return failure(*outcome);
    // Set only when no failure was preset.
    installed = true;
    return {};
}

} // namespace tavrine::test

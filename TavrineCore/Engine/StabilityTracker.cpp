/*
 * Counts per file how many successive observations matched the stored snapshot; a new or differing
 * snapshot replaces the entry with count 1.
 */
#include "Engine/StabilityTracker.h"

namespace tavrine {

bool StabilityTracker::observe(const QString &file, const FileSnapshot &snapshot, Clock::time_point now)
{
    auto it = m_entries.find(file);
    // Example: three equal snapshots give 1, 2, 3, so the third call returns true; a change resets
    // to 1 and since to that call's now.
    if (it != m_entries.end() && it->snapshot == snapshot)
        ++it->matches;
    else
        it = m_entries.insert(file, Entry{snapshot, 1, now});
    return it->matches >= requiredMatches;
}

std::optional<StabilityTracker::Clock::time_point> StabilityTracker::unchangedSince(const QString &file) const
{
    const auto it = m_entries.constFind(file);
    if (it == m_entries.cend())
        return std::nullopt;
    return it->since;
}

void StabilityTracker::forget(const QString &file)
{
    m_entries.remove(file);
}

} // namespace tavrine

#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace tavrine {

// What the folder watcher sees of a file in one pass.
struct FileSnapshot {
    std::int64_t size = 0;
    // Content-modification time in nanoseconds since the epoch, at the file system's full
    // precision: a recorder that rewrites its header in place keeps the size but moves this.
    std::int64_t modifiedNs = 0;

    bool operator==(const FileSnapshot &) const = default;
};

// Decides when a file has stopped changing: it is stable from the third successive observation
// with the same size and modification time on. Agreement is counted in observations, not in
// time; how far apart they are is the caller's business (the watcher observes once per pass).
// A plain value owned by one loop; not shared between threads.
class StabilityTracker {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int requiredMatches = 3;

    [[nodiscard]] bool isEmpty() const { return m_entries.isEmpty(); }

    // Records one observation and answers whether the file is now stable. A snapshot that
    // differs in size or time starts the count again at 1, with `now` as its unchanged-since.
    bool observe(const QString &file, const FileSnapshot &snapshot, Clock::time_point now);

    // When the file's current snapshot was first observed; absent when it is not tracked.
    [[nodiscard]] std::optional<Clock::time_point> unchangedSince(const QString &file) const;

    void forget(const QString &file);

private:
    struct Entry {
        FileSnapshot snapshot;
        int matches;
        Clock::time_point since;
    };
    QHash<QString, Entry> m_entries;
};

} // namespace tavrine

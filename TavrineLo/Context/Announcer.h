#pragma once

#include <QString>

namespace tavrine {

// Speaks a short text to assistive technologies (a status change, a copy confirmation), with
// the platform's default priority. Main thread only.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const QString &text) = 0;
};

// The application's announcer. Qt 6.4 has no announcement API, so this is best effort: an
// accessible alert on the focused element; the text itself is only logged at debug level.
class AccessibleAnnouncer final : public Announcer {
public:
    void announce(const QString &text) override;
};

} // namespace tavrine

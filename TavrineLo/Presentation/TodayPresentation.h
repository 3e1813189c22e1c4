#pragma once

#include "Model/LocalDay.h"
#include "Model/Recording.h"
#include "Presentation/TLOStatusTone.h"
#include "Presentation/TLOStep.h"
#include "Presentation/TodayAction.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrine {

// What the today screen shows for the latest recording: its journey as six steps, one
// sentence with its tone, and at most one button.
struct TodayPresentation {
    QList<TLOStep> steps; // always six
    QString message;
    TLOStatusTone tone = TLOStatusTone::neutral;
    std::optional<TodayAction> action;

    bool operator==(const TodayPresentation &) const = default;

    // `latest` is the newest recording (the first of the engine's recordings), if any. The
    // steps follow the recording's three state fields; the sentence follows its stage.
    [[nodiscard]] static TodayPresentation make(const std::optional<Recording> &latest, bool isOnline,
                                                const LocalDay &today);

    // Whether the screen adds the offline banner (which shows the offline retry text): only
    // while offline, and not when the card already says exactly that.
    [[nodiscard]] static bool showsOfflineBanner(bool isOnline, const TodayPresentation &card);
};

} // namespace tavrine

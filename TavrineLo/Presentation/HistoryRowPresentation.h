#pragma once

#include "Model/LocalDay.h"
#include "Model/Recording.h"
#include "Presentation/TLOStatusTone.h"
#include "Presentation/TodayAction.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tavrine {

// One row of the history, built from one recording and the engine's current day. Identified
// by the recording's id; compared by all fields.
struct HistoryRowPresentation {
    QUuid id;
    QString dayText;  // "Hoje", "Ontem" or the short date of the recording's day
    QString title;    // the provided title, or when the recording was made
    QString subtitle; // the file name
    QString statusText;
    TLOStatusTone tone = TLOStatusTone::neutral;
    bool canOpenTranscript = false;
    std::optional<QString> detail; // why the recording needs the user
    std::optional<TodayAction> action;

    HistoryRowPresentation(const Recording &recording, const LocalDay &today);

    bool operator==(const HistoryRowPresentation &) const = default;

    // Day, title, status and, when present, the detail, joined with ", ".
    [[nodiscard]] QString accessibilityLabel() const;
};

} // namespace tavrine

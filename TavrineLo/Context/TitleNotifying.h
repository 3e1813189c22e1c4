#pragma once

#include "Model/Recording.h"

#include <QUuid>

namespace tavrine {

// Desktop notifications that ask for a recording's title, one per recording per run.
class TitleNotifying {
public:
    virtual ~TitleNotifying() = default;
    // Posts the notification for this recording unless one was already posted in this run.
    virtual void notify(const Recording &recording) = 0;
    // Removes the recording's notification, if one is shown or still being posted.
    virtual void clear(const QUuid &id) = 0;
    // Asks the desktop for permission to post notifications.
    virtual void requestAuthorization() = 0;
};

} // namespace tavrine

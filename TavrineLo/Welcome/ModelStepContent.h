#pragma once

#include "Model/ModelState.h"
#include "Presentation/TLOStatusTone.h"

#include <QString>

#include <optional>

namespace tavrine {

// What the welcome flow's model step shows below its explanation for one state of the speech
// model: a progress bar with the byte text while downloading, an indeterminate bar with a
// line while the file is checked, a message when ready or failed, and the button that starts
// the download (absent while one runs, so a second cannot be started from here).
struct ModelStepContent {
    bool showsProgress = false;
    // The bar's fraction; absent while verifying (the moving, indeterminate bar).
    std::optional<double> progress;
    QString progressLabel;
    // "13% · 74,6 MB de 574 MB" while downloading; empty otherwise.
    QString byteText;
    bool showsVerifyingText = false;
    std::optional<TLOStatusTone> messageTone;
    QString messageText;
    // The download button's title; empty: no button.
    QString startButtonTitle;

    bool operator==(const ModelStepContent &) const = default;

    [[nodiscard]] static ModelStepContent forState(const ModelState &state);

    // A byte count as the desktop shows file sizes: decimal units, in Portuguese.
    [[nodiscard]] static QString bytes(qint64 count);
};

} // namespace tavrine

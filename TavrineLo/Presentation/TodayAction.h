#pragma once

#include "Model/EnumSupport.h"

#include <QString>
#include <QUuid>

#include <variant>

namespace tavrine {

// An action a screen offers for a recording, drawn as one button titled buttonTitle() and
// carried out by the recording action handler. Equal when the case and, for the cases that
// name a recording, the recording are equal.
struct TodayAction : CaseAccess<TodayAction> {
    struct AnswerTitle {
        QUuid recording;
        bool operator==(const AnswerTitle &) const = default;
    };
    struct FixTitle {
        QUuid recording;
        bool operator==(const FixTitle &) const = default;
    };
    struct Retry {
        QUuid recording;
        bool operator==(const Retry &) const = default;
    };
    struct DownloadModel {
        bool operator==(const DownloadModel &) const = default;
    };
    struct OpenHistory {
        bool operator==(const OpenHistory &) const = default;
    };
    using Value = std::variant<AnswerTitle, FixTitle, Retry, DownloadModel, OpenHistory>;

    template <CaseOf<Value> C>
    TodayAction(C c) : value(std::move(c))
    {
    }
    bool operator==(const TodayAction &) const = default;

    [[nodiscard]] QString buttonTitle() const;

    Value value;
};

} // namespace tavrine

#pragma once

#include "Model/Recording.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavrine {

class TavrineEngine;

// Which recording the title prompt shows. One router lives for the whole run; a screen
// points it at a recording whose refused title the user wants to correct, or clears it to
// show the next recording waiting for its title.
class TitlePromptRouter : public QObject {
    Q_OBJECT
    // The target's id without braces, or "" when there is none.
    Q_PROPERTY(QString target READ targetText NOTIFY targetChanged)

public:
    explicit TitlePromptRouter(QObject *parent = nullptr);

    // The recording whose title is to be corrected; absent for the next one waiting.
    [[nodiscard]] const std::optional<QUuid> &target() const { return m_target; }
    // Notifies only when the value differs.
    void setTarget(const std::optional<QUuid> &target);
    [[nodiscard]] QString targetText() const;

    // The recording the prompt shows: `target` while that recording still asks for a
    // corrected title (its suggested action is fixTitle); otherwise the engine's oldest
    // recording waiting for its title, or nothing.
    [[nodiscard]] static std::optional<Recording> recording(const TavrineEngine &engine,
                                                            const std::optional<QUuid> &target);

signals:
    void targetChanged();

private:
    std::optional<QUuid> m_target;
};

} // namespace tavrine

/*
 * A fake activity source where heldNow reports how many Held tokens from beginActivity are still
 * alive.
 */
#pragma once

#include "Engine/ActivityAssertion.h"

#include <QStringList>

#include <atomic>
#include <memory>

namespace tavrine::test {

// Records why each activity began and counts the ones still held.
class FakeActivity final : public ActivityAsserting {
public:
    // Its lifetime is the activity: the count includes it from construction until destruction.
    class Held final : public Activity {
    public:
        explicit Held(std::shared_ptr<std::atomic<int>> count);
        ~Held() override;

    private:
        std::shared_ptr<std::atomic<int>> m_count;
    };

    [[nodiscard]] std::unique_ptr<Activity> beginActivity(const QString &reason) override;
    [[nodiscard]] int heldNow() const { return *held; }

    QStringList reasons;
    // Shared with every Held, so a token released after the fake is gone still lowers a live
    // counter.
    std::shared_ptr<std::atomic<int>> held = std::make_shared<std::atomic<int>>(0);
};

} // namespace tavrine::test

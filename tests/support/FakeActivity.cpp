/*
 * Appends each activity's reason and returns a Held that raises the shared count when made and
 * lowers it when destroyed.
 */
#include "support/FakeActivity.h"

namespace tavrine::test {

FakeActivity::Held::Held(std::shared_ptr<std::atomic<int>> count) : m_count(std::move(count))
{
    ++*m_count;
}

FakeActivity::Held::~Held()
{
    --*m_count;
}

std::unique_ptr<Activity> FakeActivity::beginActivity(const QString &reason)
{
    reasons << reason;
    return std::make_unique<Held>(held);
}

} // namespace tavrine::test

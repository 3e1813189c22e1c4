#pragma once

#include "Engine/LiveEngine.h"
#include "Support/MainThread.h"

#include <QPointer>

#include <atomic>
#include <list>
#include <memory>
#include <thread>
#include <utility>

namespace tavrine {

// The engine's own background threads: one per blocking call (an extraction, a recognition, a
// download). Each runs its call and hands the result to the main thread through a queued call
// that holds the engine weakly. Finished threads are joined when the next one starts; the
// rest by joinAll(), which the engine's destructor calls after cancelling their work.
class LiveEngine::Threads {
public:
    Threads() = default;
    Threads(const Threads &) = delete;
    Threads &operator=(const Threads &) = delete;
    ~Threads() { joinAll(); }

    // Runs `work()` on a new thread, then `then(engine, result)` on the main thread unless the
    // engine is gone. `then` is moved to the main thread whole, so whatever it holds is
    // released there and not on the worker thread. Call on the main thread.
    template <typename Work, typename Then>
    void run(LiveEngine *engine, Work work, Then then)
    {
        reap();
        auto done = std::make_shared<std::atomic<bool>>(false);
        QPointer<LiveEngine> self(engine);
        std::thread thread([self = std::move(self), work = std::move(work), then = std::move(then), done]() mutable {
            auto result = work();
            postToMain(std::move(self), [then = std::move(then), result = std::move(result)](LiveEngine &e) mutable {
                then(e, std::move(result));
            });
            done->store(true, std::memory_order_release);
        });
        m_threads.push_back({std::move(thread), std::move(done)});
    }

    void joinAll()
    {
        for (Entry &entry : m_threads) {
            if (entry.thread.joinable())
                entry.thread.join();
        }
        m_threads.clear();
    }

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void reap()
    {
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (it->done->load(std::memory_order_acquire)) {
                it->thread.join();
                it = m_threads.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::list<Entry> m_threads;
};

} // namespace tavrine

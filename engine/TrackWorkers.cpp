/*
 * Shares the items of one job between the calling thread and waiting threads. run() publishes the
 * job under the lock and raises generation; each worker claims items until none remain, and the
 * last to check out wakes the caller. There is a single job slot, so calls to run() must not
 * overlap.
 */
#include "engine/TrackWorkers.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace tsl
{

TrackWorkers::TrackWorkers (int count)
{
    for (int worker = 1; worker < std::max (1, count); ++worker)
        threads.emplace_back ([this, worker] { work (worker); });
}

TrackWorkers::~TrackWorkers()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    started.notify_all();

    for (auto& thread : threads)
        thread.join();
}

void TrackWorkers::run (int items, Call call, void* context)
{
    if (threads.empty() || items <= 1)
    {
        for (int i = 0; i < items; ++i)
            call (context, i, 0);

        return;
    }

    {
        const std::lock_guard<std::mutex> guard (lock);
        currentCall = call;
        currentContext = context;
        itemCount = items;
        nextItem = 0;
        // Every worker must check out, even one that finds no item left, so none can still be
        // reading this job when run() returns.
        busyWorkers = static_cast<int> (threads.size()) + 1;
        ++generation;
    }

    started.notify_all();
    takeItems (0);

    std::unique_lock<std::mutex> guard (lock);
    finished.wait (guard, [this] { return busyWorkers == 0; });
    currentCall = nullptr;
    currentContext = nullptr;
}

void TrackWorkers::takeItems (int worker)
{
    std::unique_lock<std::mutex> guard (lock);
    const auto call = currentCall;
    auto* const context = currentContext;

    while (nextItem < itemCount)
    {
        // Claiming happens under the lock, so each item runs once; the call itself runs unlocked,
        // in parallel.
        const auto item = nextItem++;
        guard.unlock();
        call (context, item, worker);
        guard.lock();
    }

    if (--busyWorkers == 0)
        finished.notify_all();
}

void TrackWorkers::work (int worker)
{
    const juce::ScopedNoDenormals noDenormals;
    uint64_t seen = 0;

    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard (lock);
            // Comparing generations handles spurious wake-ups and a thread that starts waiting
            // after the notification.
            started.wait (guard, [&] { return stopping || generation != seen; });

            if (stopping)
                return;

            seen = generation;
        }

        takeItems (worker);
    }
}

} // namespace tsl

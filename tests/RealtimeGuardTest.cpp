#include "RealtimeGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

// The detector itself must be able to fail, or its silence proves nothing.
TEST (RealtimeGuard, CountsAnAllocationAndItsRelease)
{
    const RealtimeGuard guard;
    auto block = std::make_unique<std::vector<float>> (64);
    block.reset();
    EXPECT_EQ (guard.allocations(), 4); // two news, two deletes
}

TEST (RealtimeGuard, CountsABlockingLock)
{
    if (! RealtimeGuard::countsLocks())
        GTEST_SKIP() << "ThreadSanitizer owns pthread_mutex_lock in this build";

    std::mutex mutex;
    const RealtimeGuard guard;
    const std::lock_guard<std::mutex> lock (mutex);
    EXPECT_EQ (guard.locks(), 1);
}

TEST (RealtimeGuard, CountsNothingOutsideItsScope)
{
    int allocationsInside = -1;
    {
        const RealtimeGuard guard;
        allocationsInside = guard.allocations();
    }
    auto unguarded = std::make_unique<int> (1);
    EXPECT_EQ (allocationsInside, 0);
    EXPECT_EQ (*unguarded, 1);
}

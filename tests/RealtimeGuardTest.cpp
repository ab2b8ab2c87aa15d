#include "RealtimeGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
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

TEST (RealtimeGuard, CountsTheCAllocationFunctions)
{
    if (! RealtimeGuard::countsCAllocation())
        GTEST_SKIP() << "the sanitizer's runtime owns malloc in this build";

    // Through pointers, so that the compiler cannot pair and drop the calls.
    void* (*volatile allocateC) (std::size_t) = std::malloc;
    void* (*volatile zeroed) (std::size_t, std::size_t) = std::calloc;
    void* (*volatile resize) (void*, std::size_t) = std::realloc;
    void (*volatile release) (void*) = std::free;

    const RealtimeGuard guard;
    void* a = allocateC (32);
    void* b = zeroed (4, 8);
    a = resize (a, 4096);
    release (a);
    release (b);
    release (nullptr);
    EXPECT_EQ (guard.allocations(), 5);

    // What the audio code meets through JUCE: an AudioBuffer growing its HeapBlock.
    juce::AudioBuffer<float> buffer;
    auto* volatile target = &buffer;
    const RealtimeGuard juceGuard;
    target->setSize (2, 4096);
    EXPECT_GE (juceGuard.allocations(), 1);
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

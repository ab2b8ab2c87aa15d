/*
 * Checks that a RealtimeGuard notices what it is meant to count and ignores what other threads do.
 * The tests make known allocations and waits inside a guard's scope and read its counters before
 * that scope ends. Locking and joining that only serve the test happen outside the scope, or they
 * would be counted too. The two tests that depend on the build ask the guard first and skip where
 * it cannot count.
 */
#include "RealtimeGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include <linux/futex.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

// The detector itself must be able to fail, or its silence proves nothing.
TEST (RealtimeGuard, CountsAnAllocationAndItsRelease)
{
    const RealtimeGuard guard;
    // The vector object is one new and its 64 floats are the other; reset gives both back before
    // the count is read.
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
    // The calls above make five: malloc, calloc, realloc and two frees. Freeing a null pointer
    // must not add a sixth.
    release (nullptr);
    EXPECT_EQ (guard.allocations(), 5);

    // What the audio code meets through JUCE: an AudioBuffer growing its HeapBlock.
    juce::AudioBuffer<float> buffer;
    auto* volatile target = &buffer;
    // Opened while the first guard is still alive. How often JUCE allocates is its own affair,
    // hence only a lower bound.
    const RealtimeGuard juceGuard;
    target->setSize (2, 4096);
    EXPECT_GE (juceGuard.allocations(), 1);
}

TEST (RealtimeGuard, CountsEveryWayToWait)
{
    if (! RealtimeGuard::countsLocks())
        GTEST_SKIP() << "ThreadSanitizer owns the C library's waiting calls in this build";

    std::mutex mutex;
    std::shared_mutex shared;
    std::condition_variable condition;
    std::unique_lock<std::mutex> held (mutex, std::defer_lock);
    sem_t semaphore;
    ASSERT_EQ (sem_init (&semaphore, 0, 1), 0);
    // FUTEX_WAIT compares this word with the expected value 1; as it holds 0, the call returns at
    // once instead of sleeping.
    int futexWord = 0;

    const struct
    {
        const char* what;
        std::function<void()> wait;
    } cases[] = {
        { "a mutex", [&] { const std::lock_guard<std::mutex> lock (mutex); } },
        { "a mutex tried", [&] { if (mutex.try_lock()) mutex.unlock(); } },
        { "a shared lock", [&] { const std::shared_lock<std::shared_mutex> lock (shared); } },
        { "a shared lock tried", [&] { if (shared.try_lock_shared()) shared.unlock_shared(); } },
        { "an exclusive lock", [&] { const std::unique_lock<std::shared_mutex> lock (shared); } },
        { "a condition variable", [&] { condition.wait_for (held, std::chrono::microseconds (1)); } },
        { "a semaphore", [&] { sem_trywait (&semaphore); } },
        { "a futex", [&] { syscall (SYS_futex, &futexWord, FUTEX_WAIT_PRIVATE, 1, nullptr); } },
        { "a sleep", [] { std::this_thread::sleep_for (std::chrono::microseconds (1)); } },
        { "a yield", [] { std::this_thread::yield(); } },
    };

    for (const auto& c : cases)
    {
        // wait_for needs its mutex held by the caller. Locking before the guard exists keeps that
        // lock out of the count.
        if (std::string (c.what) == "a condition variable")
            held.lock();

        int waits = 0;
        {
            const RealtimeGuard guard;
            c.wait();
            waits = guard.locks();
        }

        if (held.owns_lock())
            held.unlock();

        EXPECT_GE (waits, 1) << c.what;
    }

    sem_destroy (&semaphore);
}

// Another thread's allocations and locks are its own: the audio thread's guard sees only its thread.
TEST (RealtimeGuard, CountsOnlyItsOwnThread)
{
    // Goes to 1 once the guard is alive, then to 2 once the other thread has allocated and locked.
    // Both sides spin, since a blocking wait would itself be counted.
    std::atomic<int> step { 0 };
    std::mutex mutex;
    std::thread other ([&]
    {
        while (step.load() != 1) {}
        auto block = std::make_unique<std::vector<float>> (64);
        const std::lock_guard<std::mutex> lock (mutex);
        step.store (2);
    });

    int allocations = -1, locks = -1;
    {
        const RealtimeGuard guard;
        step.store (1);
        while (step.load() != 2) {}
        allocations = guard.allocations();
        locks = guard.locks();
    }

    // Joining may wait, so it comes after the guard has gone.
    other.join();
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}

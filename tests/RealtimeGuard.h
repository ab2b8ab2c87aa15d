#pragma once

/**
    Counts what real-time code must never do on the calling thread while a
    guard is alive: allocate or free memory (operator new and delete; outside
    sanitizer builds, whose runtimes own them, malloc, calloc, realloc,
    aligned_alloc, posix_memalign and free as well), and (outside
    ThreadSanitizer builds) wait: lock a mutex (even tried) or a reader-writer
    lock, wait on a condition variable, a semaphore or a raw futex, sleep or
    yield. The test binary replaces the global allocation functions and
    interposes the C library's waiting calls to do the counting.
*/
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard();

    int allocations() const noexcept;
    /** The waiting calls (locks, waits, sleeps, yields) made so far. */
    int locks() const noexcept;

    /** False in builds where the C allocation functions cannot be counted. */
    static bool countsCAllocation() noexcept;

    /** False in builds where locks cannot be counted. */
    static bool countsLocks() noexcept;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;
};

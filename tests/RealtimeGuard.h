#pragma once

/**
    Counts what real-time code must never do on the calling thread while a
    guard is alive: allocate or free memory (operator new and delete; outside
    sanitizer builds, whose runtimes own them, malloc, calloc, realloc,
    aligned_alloc, posix_memalign and free as well), and (outside
    ThreadSanitizer builds) block on a mutex. The test binary replaces the
    global allocation functions and interposes pthread_mutex_lock to do the
    counting.
*/
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard();

    int allocations() const noexcept;
    int locks() const noexcept;

    /** False in builds where the C allocation functions cannot be counted. */
    static bool countsCAllocation() noexcept;

    /** False in builds where locks cannot be counted. */
    static bool countsLocks() noexcept;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;
};

#pragma once

/**
    Counts what real-time code must never do on the calling thread while a
    guard is alive: allocate or free memory through operator new/delete, and
    (outside ThreadSanitizer builds, whose runtime owns these functions) block
    on a mutex. The test binary replaces the global allocation functions and
    interposes pthread_mutex_lock to do the counting.
*/
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard();

    int allocations() const noexcept;
    int locks() const noexcept;

    /** False in builds where locks cannot be counted. */
    static bool countsLocks() noexcept;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;
};

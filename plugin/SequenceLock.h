#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

/**
    Hands a group of atomics over as one. Writers (never the audio thread)
    take a lock of their own and make the version odd while they store;
    a reader copies the group and keeps the copy only if the version was
    even and the same before and after. A reader never waits: a read that
    meets writes a few times in a row fails, and the reader goes on with
    what it read last.

    The group's atomics are stored and loaded with the default, sequentially
    consistent ordering, as is the version: no fences, which ThreadSanitizer
    does not follow.

    [writers: any thread but the audio thread; readers: any thread]
*/
class SequenceLock
{
public:
    class ScopedWrite
    {
    public:
        explicit ScopedWrite (SequenceLock& lock) : owner (lock), writers (lock.writers) { ++owner.version; }
        ~ScopedWrite() { ++owner.version; }

    private:
        SequenceLock& owner;
        std::lock_guard<std::mutex> writers;
    };

    /** Calls `copy`, which loads the group's atomics, until it met no write; false after four tries. */
    template <typename Copy>
    bool read (Copy&& copy) const noexcept
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            const auto before = version.load();

            if ((before & 1u) != 0)
                continue;

            copy();

            if (version.load() == before)
                return true;
        }

        return false;
    }

private:
    std::atomic<uint32_t> version { 0 };
    std::mutex writers;
};

#include "plugin/TapRingBuffer.h"

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_THREAD__)
    #define TESSALOOM_TSAN 1
#elif defined(__has_feature)
    #if __has_feature(thread_sanitizer)
        #define TESSALOOM_TSAN 1
    #endif
#endif

#if TESSALOOM_TSAN
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace
{
constexpr uint64_t capacity = TapRingBuffer::kRingCapacity;

/** Copies n samples out of a ring starting at ring index from, wrapping once at most. */
void copyOut (const float* ring, uint64_t from, int n, float* dest) noexcept
{
    const auto first = std::min<uint64_t> (static_cast<uint64_t> (n), capacity - from);
    std::memcpy (dest, ring + from, first * sizeof (float));
    std::memcpy (dest + first, ring, (static_cast<uint64_t> (n) - first) * sizeof (float));
}

void copyIn (const float* source, uint64_t to, int n, float* ring) noexcept
{
    const auto first = std::min<uint64_t> (static_cast<uint64_t> (n), capacity - to);
    std::memcpy (ring + to, source, first * sizeof (float));
    std::memcpy (ring, source + first, (static_cast<uint64_t> (n) - first) * sizeof (float));
}

/** The reader's copy races with the writer by design (a sequence-checked read,
    validated afterwards); the sanitizer is told to look away for the copy only. */
struct ScopedIntentionalRace
{
#if TESSALOOM_TSAN
    ScopedIntentionalRace() noexcept { __tsan_ignore_thread_begin(); }
    ~ScopedIntentionalRace() { __tsan_ignore_thread_end(); }
#endif
};
} // namespace

void TapRingBuffer::write (const float* left, const float* right, int n) noexcept
{
    if (n < 1)
        return;

    // A block longer than the ring keeps only its last kRingCapacity frames.
    if (static_cast<uint64_t> (n) > capacity)
    {
        const auto skipped = n - kRingCapacity;
        left += skipped;
        right += skipped;
        n = kRingCapacity;
    }

    const auto count = writeCount.load (std::memory_order_relaxed);
    const auto end = count + static_cast<uint64_t> (n);

    // Announce the overwrite before touching the samples. The read-modify-write
    // pairs with the reader's below: whichever comes first in writeEnd's order,
    // a reader either sees the announcement or copied before the overwrite.
    writeEnd.exchange (end, std::memory_order_acq_rel);

    const auto position = count % capacity;
    copyIn (left, position, n, leftSamples);
    copyIn (right, position, n, rightSamples);

    writeCount.store (end, std::memory_order_release);
}

bool TapRingBuffer::readAt (uint64_t start, int n, float* left, float* right) const noexcept
{
    if (n < 1)
        return true;

    const auto count = writeCount.load (std::memory_order_acquire);

    if (count < start + static_cast<uint64_t> (n) || count - start > capacity)
        return false;

    {
        [[maybe_unused]] const ScopedIntentionalRace race;
        const auto position = start % capacity;
        copyOut (leftSamples, position, n, left);
        copyOut (rightSamples, position, n, right);
    }

    // A release read-modify-write keeps the copy before this check and reads
    // the newest announcement (no fences, so the sanitizer can follow it too).
    return writeEnd.fetch_add (0, std::memory_order_release) - start <= capacity;
}

void TapRingBuffer::readLatest (int n, float* left, float* right, uint64_t firstFrame) const noexcept
{
    if (n < 1)
        return;

    const auto count = writeCount.load (std::memory_order_acquire);
    const auto held = count > firstFrame ? count - firstFrame : 0;
    const auto available = static_cast<int> (std::min<uint64_t> (held, static_cast<uint64_t> (n)));
    const auto missing = n - available;

    std::fill (left, left + missing, 0.0f);
    std::fill (right, right + missing, 0.0f);

    if (available > 0 && ! readAt (count - static_cast<uint64_t> (available), available, left + missing, right + missing))
    {
        std::fill (left, left + n, 0.0f);
        std::fill (right, right + n, 0.0f);
    }
}

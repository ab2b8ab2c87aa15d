#pragma once

#include <atomic>
#include <cstdint>

/**
    A stereo ring of the most recent 262144 frames, one writer and any number
    of readers, without locks. Frame k (counting from the first frame ever
    written) lives at index k mod capacity; writeCount is never reset.

    Plain data of a fixed size, so that it can live in memory that several
    processes map: zeroed memory is an empty ring, and every count read is
    checked before it indexes the samples.
*/
class TapRingBuffer
{
public:
    static constexpr int kRingCapacity = 262144;

    TapRingBuffer() = default;
    TapRingBuffer (const TapRingBuffer&) = delete;
    TapRingBuffer& operator= (const TapRingBuffer&) = delete;

    /** [one writer: a tap's or the analyzer's audio thread] Appends n frames; pass left twice for mono. */
    void write (const float* left, const float* right, int n) noexcept;

    /** [any thread] Copies frames start .. start + n - 1; true when they were copied intact. */
    bool readAt (uint64_t start, int n, float* left, float* right) const noexcept;

    /** [any thread] Fills exactly n frames with the newest audio, zeros where there is none;
        frames before firstFrame (a slot's earlier owner's) count as none. */
    void readLatest (int n, float* left, float* right, uint64_t firstFrame = 0) const noexcept;

    /** [any thread] Total frames written so far. */
    uint64_t getWriteCount() const noexcept { return writeCount.load (std::memory_order_acquire); }

private:
    static_assert (std::atomic<uint64_t>::is_always_lock_free);

    std::atomic<uint64_t> writeCount { 0 };

    // The count the writer is about to reach, stored before it touches the
    // samples: a reader whose copy overlapped the overwrite sees it and rejects
    // the read. Readers touch it with a read-modify-write, hence mutable.
    mutable std::atomic<uint64_t> writeEnd { 0 };

    float leftSamples[kRingCapacity];
    float rightSamples[kRingCapacity];
};

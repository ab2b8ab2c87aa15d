#include "plugin/TapRingBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
constexpr int kCapacity = TapRingBuffer::kRingCapacity;

/** Writes frames [first, first + n) of a counting pattern: left = k, right = -k. */
void writeCounting (TapRingBuffer& ring, uint64_t first, int n)
{
    std::vector<float> left (static_cast<size_t> (n)), right (static_cast<size_t> (n));

    for (int i = 0; i < n; ++i)
    {
        left[static_cast<size_t> (i)] = static_cast<float> (first + static_cast<uint64_t> (i));
        right[static_cast<size_t> (i)] = -left[static_cast<size_t> (i)];
    }

    ring.write (left.data(), right.data(), n);
}

// Frame numbers below 2^24 are exact in a float.
float frameValue (uint64_t frame) { return static_cast<float> (frame % (1u << 24)); }
} // namespace

TEST (TapRingBuffer, ReadLatestPadsWithZerosBeforeTheFirstFrame)
{
    auto ring = std::make_unique<TapRingBuffer>();
    writeCounting (*ring, 0, 100);

    std::vector<float> left (1024, 9.0f), right (1024, 9.0f);
    ring->readLatest (1024, left.data(), right.data());

    for (int i = 0; i < 924; ++i)
        ASSERT_EQ (left[static_cast<size_t> (i)], 0.0f) << i;

    for (int k = 0; k < 100; ++k)
    {
        EXPECT_EQ (left[static_cast<size_t> (924 + k)], static_cast<float> (k));
        EXPECT_EQ (right[static_cast<size_t> (924 + k)], -static_cast<float> (k));
    }
}

TEST (TapRingBuffer, ReadAtBoundaries)
{
    auto ring = std::make_unique<TapRingBuffer>();
    writeCounting (*ring, 0, 200000);
    writeCounting (*ring, 200000, 200000);
    ASSERT_EQ (ring->getWriteCount(), 400000u);

    std::vector<float> left (16), right (16);

    // Not yet written.
    EXPECT_FALSE (ring->readAt (399990, 16, left.data(), right.data()));

    // The oldest requested frame is one past what the ring holds.
    EXPECT_FALSE (ring->readAt (400000 - 262145, 16, left.data(), right.data()));

    // Exactly the oldest frame held: copied, across the wrap of the arrays.
    const uint64_t oldest = 400000 - 262144;
    ASSERT_TRUE (ring->readAt (oldest, 16, left.data(), right.data()));
    EXPECT_EQ (left[0], frameValue (oldest));
    EXPECT_EQ (right[15], -frameValue (oldest + 15));

    const uint64_t acrossWrap = 262144 - 8;
    ASSERT_TRUE (ring->readAt (acrossWrap, 16, left.data(), right.data()));

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (left[static_cast<size_t> (i)], frameValue (acrossWrap + static_cast<uint64_t> (i)));
}

TEST (TapRingBuffer, ABlockLongerThanTheRingKeepsItsLastFrames)
{
    auto ring = std::make_unique<TapRingBuffer>();
    writeCounting (*ring, 0, 300000);
    EXPECT_EQ (ring->getWriteCount(), static_cast<uint64_t> (kCapacity));

    std::vector<float> left (kCapacity), right (kCapacity);
    ring->readLatest (kCapacity, left.data(), right.data());
    EXPECT_EQ (left.front(), static_cast<float> (300000 - kCapacity));
    EXPECT_EQ (left.back(), 299999.0f);
    EXPECT_EQ (right.back(), -299999.0f);
}

TEST (TapRingBuffer, AMonoWriterYieldsIdenticalChannels)
{
    auto ring = std::make_unique<TapRingBuffer>();
    std::vector<float> mono (333);
    std::iota (mono.begin(), mono.end(), 1.0f);
    ring->write (mono.data(), mono.data(), 333);

    std::vector<float> left (333), right (333);
    ASSERT_TRUE (ring->readAt (0, 333, left.data(), right.data()));
    EXPECT_EQ (left, mono);
    EXPECT_EQ (right, mono);
}

// One writer and several readers: every read that reports success holds
// exactly the frames that were written at those positions, even for reads
// close to the oldest end that the writer is about to overwrite. Each reader,
// the one at that risky end included, must succeed, or it proved nothing.
TEST (TapRingBuffer, ConcurrentReadsThatSucceedAreNeverTorn)
{
    auto ring = std::make_unique<TapRingBuffer>();
    constexpr uint64_t totalFrames = 6'000'000;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::atomic<int> readersRunning { 0 };
    std::array<std::atomic<long>, 3> successes {};
    const auto fewestSuccesses = [&successes]
    {
        return std::min ({ successes[0].load(), successes[1].load(), successes[2].load() });
    };

    std::thread writer ([&]
    {
        std::vector<float> left (4096), right (4096);
        uint64_t frame = 0;
        int block = 1;

        // The writer alone can fill the frames in a few milliseconds, so it waits for the readers
        // and goes on until each has read successfully a hundred times, but no further than
        // sixteen times the frames asked for, which a sanitizer's build also writes in seconds.
        while (readersRunning.load() < 3)
            std::this_thread::yield();

        while (frame < totalFrames || (fewestSuccesses() < 100 && frame < 16 * totalFrames))
        {
            block = block % 3989 + 97; // 97 .. 4085 frames, varying

            for (int i = 0; i < block; ++i)
            {
                left[static_cast<size_t> (i)] = frameValue (frame + static_cast<uint64_t> (i));
                right[static_cast<size_t> (i)] = -left[static_cast<size_t> (i)];
            }

            ring->write (left.data(), right.data(), block);
            frame += static_cast<uint64_t> (block);

            // On a machine with fewer cores than threads, a reader gets its turn.
            if (fewestSuccesses() == 0)
                std::this_thread::yield();
        }

        done = true;
    });

    std::vector<std::thread> readers;

    for (int r = 0; r < 3; ++r)
        readers.emplace_back ([&, r]
        {
            std::vector<float> left (2048), right (2048);
            ++readersRunning;

            while (! done)
            {
                const auto count = ring->getWriteCount();
                const int n = 256 + 512 * r;

                // Reader 0 reads the newest frames, 1 the middle, 2 the oldest end.
                const uint64_t back = r == 0 ? static_cast<uint64_t> (n) : (r == 1 ? 131072u : static_cast<uint64_t> (kCapacity) - 64u);

                if (count < back)
                    continue;

                const auto start = count - back;

                if (! ring->readAt (start, n, left.data(), right.data()))
                    continue;

                ++successes[static_cast<size_t> (r)];

                for (int i = 0; i < n; ++i)
                {
                    const auto expected = frameValue (start + static_cast<uint64_t> (i));

                    if (left[static_cast<size_t> (i)] != expected || right[static_cast<size_t> (i)] != -expected)
                    {
                        ++torn;
                        break;
                    }
                }
            }
        });

    writer.join();

    for (auto& reader : readers)
        reader.join();

    EXPECT_EQ (torn.load(), 0);

    for (size_t r = 0; r < successes.size(); ++r)
        EXPECT_GT (successes[r].load(), 0) << "reader " << r;
}

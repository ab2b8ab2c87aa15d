/*
 * Runs processBlock under a RealtimeGuard in both roles, over several block sizes in mono and
 * stereo, and expects it to count no allocation and no lock.
 */
#include "ProcessorTestSupport.h"
#include "RealtimeGuard.h"

#include <gtest/gtest.h>

#include <tuple>

class ProcessBlockRealtime : public ::testing::TestWithParam<std::tuple<bool, int, int>> {};

// The audio thread never allocates, frees or blocks on a lock, in either role.
TEST_P (ProcessBlockRealtime, AllocatesNothingAndTakesNoLock)
{
    const auto [analyzer, blockSize, channels] = GetParam();
    TessaloomProcessor p;
    ASSERT_TRUE (p.setBusesLayout (layoutOf (channels)));
    switchRole (p, analyzer);
    p.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    fillNoise (buffer, blockSize);

    // Several blocks are run, so that work put off until after the first one is caught too.
    for (int block = 0; block < 3; ++block)
    {
        // Created after the setup, so that allocations by the buffer and prepareToPlay are not
        // counted.
        const RealtimeGuard guard;
        p.processBlock (buffer, midi);
        EXPECT_EQ (guard.allocations(), 0);
        EXPECT_EQ (guard.locks(), 0);
    }

    p.releaseResources();
}

INSTANTIATE_TEST_SUITE_P (BothRoles, ProcessBlockRealtime,
    ::testing::Combine (::testing::Bool(),
                        ::testing::Values (1, 64, 512, 4096),
                        ::testing::Values (1, 2)));

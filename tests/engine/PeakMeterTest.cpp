#include "engine/PeakMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using tsl::PeakMeter;

TEST (PeakMeter, BlockPeakIsTheLargestMagnitude)
{
    const std::vector<float> block { 0.1f, -0.7f, 0.5f, 0.0f };
    EXPECT_FLOAT_EQ (PeakMeter::blockPeak (block.data(), 4), 0.7f);
    EXPECT_FLOAT_EQ (PeakMeter::blockPeak (block.data(), 0), 0.0f);
}

TEST (PeakMeter, NonFiniteSamplesCountAsSilence)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() })
    {
        const std::vector<float> block { 0.25f, bad, -0.5f };
        EXPECT_FLOAT_EQ (PeakMeter::blockPeak (block.data(), 3), 0.5f) << bad;
    }
}

TEST (PeakMeter, ReleasesByOneTimeConstantIn300Milliseconds)
{
    const auto held = PeakMeter::next (0.0f, 0.5f, 512, 48000.0);
    EXPECT_FLOAT_EQ (held, 0.5f);
    EXPECT_NEAR (PeakMeter::next (held, 0.0f, 14400, 48000.0), 0.5f * std::exp (-1.0f), 1e-6f);
    EXPECT_FLOAT_EQ (PeakMeter::next (0.1f, 0.9f, 1, 48000.0), 0.9f);
}

TEST (PeakMeter, IgnoresANonFinitePeak)
{
    EXPECT_FLOAT_EQ (PeakMeter::next (0.2f, std::numeric_limits<float>::infinity(), 64, 48000.0), 0.2f * std::exp (-64.0f / 14400.0f));
}

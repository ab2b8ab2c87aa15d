/*
 * Checks a meter that turns each block into one peak and carries a decaying level from call to
 * call. A higher peak is taken at once, a lower one lets the level fall by exp(-t / 0.3 s), where
 * t is frames divided by rate. Because the level persists, the calls within a test depend on their
 * order.
 */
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
    PeakMeter meter;
    EXPECT_FLOAT_EQ (meter.process (0.5f, 512, 48000.0), 0.5f);
    EXPECT_NEAR (meter.process (0.0f, 14400, 48000.0), 0.5f * std::exp (-1.0f), 1e-6f);

    // The cached release factor follows a change of block size and of rate.
    meter.reset();
    meter.process (1.0f, 1, 44100.0);
    EXPECT_NEAR (meter.process (0.0f, 13230, 44100.0), std::exp (-1.0f), 1e-6f);
    // The same 13230 frames last 0.15 s at this rate, half a time constant, so a factor cached by
    // block size alone would fail here.
    EXPECT_NEAR (meter.process (0.0f, 13230, 88200.0), std::exp (-1.0f) * std::exp (-0.5f), 1e-6f);
    EXPECT_FLOAT_EQ (meter.process (0.9f, 1, 48000.0), 0.9f);
}

TEST (PeakMeter, IgnoresANonFinitePeak)
{
    PeakMeter meter;
    meter.process (0.2f, 64, 48000.0);
    // Infinity counts as a zero peak, so the level decays from 0.2 instead of sticking at
    // infinity.
    EXPECT_FLOAT_EQ (meter.process (std::numeric_limits<float>::infinity(), 64, 48000.0), 0.2f * std::exp (-64.0f / 14400.0f));
    const auto before = meter.getLevel();
    EXPECT_FLOAT_EQ (meter.process (std::numeric_limits<float>::quiet_NaN(), 64, 48000.0), before * std::exp (-64.0f / 14400.0f));
}

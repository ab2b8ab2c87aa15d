#pragma once

#include "plugin/TessaloomProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

/** Sets the role the way a host or the panel does, and lets the instance follow at once. */
inline void switchRole (TessaloomProcessor& p, bool analyzer)
{
    p.setParamPlain ("role", analyzer ? 1.0f : 0.0f);
    p.syncRole();
}

/** Noise in -1..1, different on each channel, the same for the same seed. */
inline void fillNoise (juce::AudioBuffer<float>& buffer, int seed)
{
    juce::Random random (seed);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
}

inline bool isCleanSample (float x)
{
    return std::isfinite (x) && (x == 0.0f || std::fpclassify (x) != FP_SUBNORMAL);
}

inline juce::AudioProcessor::BusesLayout layoutOf (int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return layout;
}

/** The analyzer's ticked list as stored, an empty place being 0. */
inline std::vector<uint64_t> tickedSlots (const TessaloomProcessor& p)
{
    std::array<uint64_t, TessaloomProcessor::kMaxTicked> list {};
    EXPECT_TRUE (p.readTicked (list)) << "nothing else writes the list in a test";
    return { list.begin(), list.end() };
}

/** The analyzer's ticked identities, in ticking order. */
inline std::vector<uint64_t> tickedInOrder (const TessaloomProcessor& p)
{
    std::vector<uint64_t> list;

    for (const auto owner : tickedSlots (p))
        if (owner != 0)
            list.push_back (owner);

    return list;
}

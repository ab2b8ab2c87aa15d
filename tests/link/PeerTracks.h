#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>
#include <cstdint>

/** The tracks that a link test plays, the same in every process: each a tone of its own with
    a little noise, as a function of the track and the sample position alone. */
namespace linktest
{
inline constexpr double kRate = 48000.0;
inline constexpr int kBlock = 512;
inline constexpr int kTracks = 3;
inline constexpr std::array<const char*, kTracks> kNames { "Kick", "Bass", "Keys" };
inline constexpr std::array<double, kTracks> kToneHz { 60.0, 110.0, 880.0 };

inline void fillTrackBlock (juce::AudioBuffer<float>& block, int track, int64_t position)
{
    const auto hz = kToneHz[static_cast<size_t> (track)];

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto n = position + i;
        // A small integer hash for the noise: the same numbers in every build and process.
        auto h = static_cast<uint32_t> (n * 2654435761u) ^ static_cast<uint32_t> (track * 40503u + 17u);
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        const auto noise = static_cast<float> (h & 0xffff) / 65535.0f - 0.5f;
        const auto tone = static_cast<float> (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * static_cast<double> (n) / kRate));
        block.setSample (0, i, tone + 0.05f * noise);
        block.setSample (1, i, tone * 0.8f - 0.05f * noise);
    }
}
} // namespace linktest

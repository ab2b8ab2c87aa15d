#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cfloat>
#include <cstring>

/** Noise with the values a pass-through must not bend in every channel: subnormals of both
    signs, negative zero and full scale, at positions that differ from channel to channel. */
inline void fillNoiseWithEdgeValues (juce::AudioBuffer<float>& buffer, int seed)
{
    juce::Random random (seed);
    const float edges[] = { FLT_TRUE_MIN, -FLT_TRUE_MIN, 1e-40f, -3e-39f, -0.0f, 1.0f, -1.0f };

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (i + c) % 5 == 0 ? edges[static_cast<size_t> ((i / 5 + c) % 7)] : random.nextFloat() * 2.0f - 1.0f);
}

/** The channel holds the same bits as the other's (negative zero and subnormals included). */
inline bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    return a.getNumSamples() == b.getNumSamples()
        && std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * static_cast<size_t> (a.getNumSamples())) == 0;
}

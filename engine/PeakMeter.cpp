#include "engine/PeakMeter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace tsl
{

float PeakMeter::blockPeak (const float* samples, int numSamples) noexcept
{
    if (numSamples < 1)
        return 0.0f;

    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, numSamples);
    const auto peak = std::max (-range.getStart(), range.getEnd());

    if (std::isfinite (peak))
        return peak;

    // Rare path: a NaN or infinity in the block. Scan again without it, so that
    // one bad sample cannot leave the meter stuck at infinity or NaN.
    auto finitePeak = 0.0f;

    for (int i = 0; i < numSamples; ++i)
        if (std::isfinite (samples[i]))
            finitePeak = std::max (finitePeak, std::abs (samples[i]));

    return finitePeak;
}

float PeakMeter::process (float peak, int numSamples, double sampleRate) noexcept
{
    if (numSamples != decayBlockSize || sampleRate != decaySampleRate)
    {
        decayBlockSize = numSamples;
        decaySampleRate = sampleRate;
        decay = std::exp (-static_cast<float> (numSamples) / (static_cast<float> (sampleRate) * releaseSeconds));
    }

    level = std::max (level * decay, std::isfinite (peak) ? peak : 0.0f);
    return level;
}

} // namespace tsl

#pragma once

namespace tsl
{

/** A decaying peak meter: instant attack, exponential release, single precision. */
struct PeakMeter
{
    static constexpr float releaseSeconds = 0.3f;

    /** [audio thread] Largest finite absolute sample value of one channel; non-finite samples count as silence. */
    static float blockPeak (const float* samples, int numSamples) noexcept;

    /** [audio thread] The level after a block of numSamples whose (gain-scaled) peak was blockPeak. */
    static float next (float previousLevel, float blockPeak, int numSamples, double sampleRate) noexcept;
};

} // namespace tsl

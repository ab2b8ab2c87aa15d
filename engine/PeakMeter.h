#pragma once

namespace tsl
{

/** A decaying peak meter: instant attack, exponential release, single precision. */
class PeakMeter
{
public:
    static constexpr float releaseSeconds = 0.3f;

    /** [audio thread] Largest finite absolute sample value of one channel; non-finite samples count as silence. */
    static float blockPeak (const float* samples, int numSamples) noexcept;

    /** [audio thread] Folds in a block of numSamples whose (gain-scaled) peak was peak; returns the new level. */
    float process (float peak, int numSamples, double sampleRate) noexcept;

    float getLevel() const noexcept { return level; }
    void reset() noexcept { level = 0.0f; }

private:
    float level = 0.0f;

    // Hosts mostly repeat the same block size, so the release factor is
    // computed again only when the block size or the sample rate changes.
    int decayBlockSize = -1;
    double decaySampleRate = 0.0;
    float decay = 1.0f;
};

} // namespace tsl

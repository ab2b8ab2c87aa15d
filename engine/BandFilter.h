#pragma once

namespace tsl
{

/** One second-order section, transposed direct form II, for a stereo pair. */
struct BandFilterSection
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1Left = 0.0f, s1Right = 0.0f, s2Left = 0.0f, s2Right = 0.0f;

    void resetState() noexcept { s1Left = s1Right = s2Left = s2Right = 0.0f; }

    /** [audio thread] Filters one channel's samples in place; channel 0 is left, 1 right. */
    void process (float* samples, int numSamples, int channel) noexcept;
};

struct BandFilterCutoffs
{
    float highPassHz, lowPassHz;
};

/** Cutoffs that let a band pass with a factor 1.26 to spare beyond each edge. */
BandFilterCutoffs bandFilterCutoffs (float lowHz, float highHz, float sampleRate) noexcept;

/** Butterworth (Q 0.7071) high- or low-pass coefficients; the section's state is kept. */
void designSection (BandFilterSection& section, bool highPass, float cutoffHz, float sampleRate) noexcept;

} // namespace tsl

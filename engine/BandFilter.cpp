/*
 * Filters audio through second-order high-pass or low-pass sections. bandFilterCutoffs turns a
 * band's edges into two corner frequencies, designSection writes the coefficients for one corner,
 * and process runs samples through them, carrying two state values per channel from one call to
 * the next.
 */
#include "engine/BandFilter.h"

#include <algorithm>
#include <cmath>

namespace tsl
{

void BandFilterSection::process (float* samples, int numSamples, int channel) noexcept
{
    auto& s1 = channel == 0 ? s1Left : s1Right;
    auto& s2 = channel == 0 ? s2Left : s2Right;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto y = b0 * x + s1;
        // Needs s2 as the previous sample left it, so it must run before the next line replaces
        // it.
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        samples[i] = y;
    }
}

BandFilterCutoffs bandFilterCutoffs (float lowHz, float highHz, float sampleRate) noexcept
{
    constexpr float margin = 1.26f;
    constexpr float lowestHighPassHz = 12.0f;

    const auto highPass = lowHz / margin < lowestHighPassHz ? lowestHighPassHz : std::min (0.4f * sampleRate, lowHz / margin);
    // Keeps the low-pass at least 5 % above the high-pass: with highPass capped at 0.4 × the
    // sample rate, the result lies between 0.42 and 0.45 of it, below Nyquist.
    const auto lowPass = 1.05f * highPass > margin * highHz ? 1.05f * highPass : std::min (0.45f * sampleRate, margin * highHz);
    return { highPass, lowPass };
}

void designSection (BandFilterSection& section, bool highPass, float cutoffHz, float sampleRate) noexcept
{
    const auto w0 = 6.2831855f * cutoffHz / sampleRate;
    const auto c = std::cos (w0);
    const auto alpha = std::sin (w0) / 1.4142135f;
    // Dividing by k makes the leading feedback coefficient 1, so process needs no term for it.
    const auto k = 1.0f + alpha;

    if (highPass)
    {
        section.b0 = section.b2 = (1.0f + c) / 2.0f / k;
        section.b1 = -(1.0f + c) / k;
    }
    else
    {
        section.b0 = section.b2 = (1.0f - c) / 2.0f / k;
        section.b1 = (1.0f - c) / k;
    }

    section.a1 = -2.0f * c / k;
    section.a2 = (1.0f - alpha) / k;
}

} // namespace tsl

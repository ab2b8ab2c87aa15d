#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace tsl::ui::frequencyAxis
{

/** The screen's frequency axis: ten octaves from 20 Hz, on a log scale. */
inline constexpr float lowestHz = 20.0f;
inline constexpr float octaves = 10.0f;

struct Label
{
    float hz;
    const char* text;
};

/** The frequencies the screen prints along its axis. */
inline constexpr std::array<Label, 10> labels { { { 20, "20" }, { 50, "50" }, { 100, "100" }, { 200, "200" }, { 500, "500" },
                                                  { 1000, "1k" }, { 2000, "2k" }, { 5000, "5k" }, { 10000, "10k" }, { 20000, "20k" } } };

/** Where hz lies along the axis: 0 at 20 Hz, 1 at 20 kHz, limited to that. */
inline float fractionOf (float hz) noexcept
{
    return juce::jlimit (0.0f, 1.0f, std::log2 (std::max (hz, 1.0f) / lowestHz) / octaves);
}

/** The frequency at a fraction of the axis. */
inline float frequencyAt (float fraction) noexcept
{
    return lowestHz * std::exp2 (octaves * juce::jlimit (0.0f, 1.0f, fraction));
}

} // namespace tsl::ui::frequencyAxis

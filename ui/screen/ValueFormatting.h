#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace tsl::ui
{

/** A value with exactly one digit after the point: 5.859375 gives "5.9", 0 gives "0.0". */
juce::String formatOneDecimal (float value);

/** A fraction as a whole percentage without the sign: clamped to 0..1, halves to even (0.125 gives "12"). */
juce::String formatPercentage (float fraction);

/** One frequency with its unit, as an engineer says it: "63 Hz", "315 Hz", "2.5 kHz", "13 kHz". */
juce::String formatFrequency (float hz);

/** A band as its two edges with one unit: "250 to 315 Hz", "800 to 1.2 kHz", "1.0 to 2.0 kHz". */
juce::String formatRange (float lowHz, float highHz);

/** A moment of a song: "m:ss" for whole seconds, "m:ss.s" otherwise. */
juce::String formatSongTime (double seconds);

/** Stretches of a song as the WHEN list writes them: "0:41–1:12, 2:05–2:30". */
juce::String formatSongSpans (const std::vector<std::pair<double, double>>& spans);

} // namespace tsl::ui

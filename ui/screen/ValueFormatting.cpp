#include "ui/screen/ValueFormatting.h"

#include <algorithm>
#include <cmath>

namespace tsl::ui
{
namespace
{
// Rounded halves away from zero, as the Hz and whole-kHz forms want. A value
// that is not finite has no sensible text and reads as zero.
juce::String roundedInteger (float value)
{
    const auto rounded = std::round (value);
    return juce::String (std::isfinite (rounded) ? static_cast<juce::int64> (rounded) : juce::int64 { 0 });
}
} // namespace

juce::String formatOneDecimal (float value)
{
    return juce::String (value, 1);
}

juce::String formatPercentage (float fraction)
{
    const auto clamped = std::isnan (fraction) ? 0.0f : juce::jlimit (0.0f, 1.0f, fraction);
    return juce::String (juce::roundToInt (clamped * 100.0f));
}

juce::String formatFrequency (float hz)
{
    // The thresholds are tested from the top, so 9950 is already "10 kHz" and 995 "1.0 kHz".
    if (hz >= 9950.0f)
        return roundedInteger (hz / 1000.0f) + " kHz";

    if (hz >= 995.0f)
        return formatOneDecimal (hz / 1000.0f) + " kHz";

    if (hz >= 100.0f)
        return roundedInteger (std::round (hz / 5.0f) * 5.0f) + " Hz";

    return roundedInteger (hz) + " Hz";
}

juce::String formatRange (float lowHz, float highHz)
{
    const auto high = formatFrequency (highHz);

    // Both ends in kHz: the lower one loses its unit at the first space.
    if (highHz >= 995.0f && lowHz >= 995.0f)
        return formatFrequency (lowHz).upToFirstOccurrenceOf (" ", false, false) + " to " + high;

    return formatFrequency (lowHz).replace (" Hz", "") + " to " + high;
}

juce::String formatSongTime (double seconds)
{
    const auto tenths = static_cast<juce::int64> (std::llround (std::max (0.0, seconds) * 10.0));
    const auto minutes = tenths / 600;
    const auto rest = tenths % 600;
    auto text = juce::String (minutes) + ":" + juce::String (rest / 10).paddedLeft ('0', 2);

    if (rest % 10 != 0)
        text << "." << juce::String (rest % 10);

    return text;
}

juce::String formatSongSpans (const std::vector<std::pair<double, double>>& spans)
{
    juce::StringArray texts;

    for (const auto& [from, to] : spans)
        texts.add (formatSongTime (from) + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")) + formatSongTime (to));

    return texts.joinIntoString (", ");
}

} // namespace tsl::ui

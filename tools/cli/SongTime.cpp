#include "tools/cli/SongTime.h"

#include <cmath>

namespace tsl::cli
{

namespace
{
bool isDecimal (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.") && text.indexOfChar ('.') == text.lastIndexOfChar ('.')
        && text != ".";
}
} // namespace

std::optional<double> parseSongTime (const juce::String& text)
{
    auto written = text.trim();

    if (written.endsWithIgnoreCase ("s"))
        written = written.dropLastCharacters (1).trimEnd();

    // Beyond a day no song reaches, and larger numbers would wrap or lose their digits.
    constexpr double longest = 24.0 * 3600.0;
    const auto withinADay = [] (double value) { return value <= longest ? std::optional<double> (value) : std::nullopt; };

    if (! written.containsChar (':'))
        return isDecimal (written) && written.length() <= 16 ? withinADay (written.getDoubleValue()) : std::nullopt;

    const auto minutes = written.upToFirstOccurrenceOf (":", false, false);
    const auto seconds = written.fromFirstOccurrenceOf (":", false, false);

    // Seconds of a minute are written with two digits, as a clock shows them.
    if (! minutes.containsOnly ("0123456789") || minutes.isEmpty() || minutes.length() > 6 || ! isDecimal (seconds)
        || seconds.upToFirstOccurrenceOf (".", false, false).length() != 2 || seconds.getDoubleValue() >= 60.0)
        return std::nullopt;

    return withinADay (minutes.getDoubleValue() * 60.0 + seconds.getDoubleValue());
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

} // namespace tsl::cli

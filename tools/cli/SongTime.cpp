/*
 * Recognises and converts a song position typed as plain seconds or as minutes and seconds. Both
 * public functions strip the optional unit the same way, and the parser consults the recogniser
 * first, so its number conversions only meet text already known to be well formed.
 */
#include "tools/cli/SongTime.h"

#include <cmath>

namespace tsl::cli
{

namespace
{
bool isDecimal (const juce::String& text)
{
    // The first and last point coincide when there is one, and both are -1 when there is none:
    // ".5" passes, "1.2.3" does not.
    return text.isNotEmpty() && text.containsOnly ("0123456789.") && text.indexOfChar ('.') == text.lastIndexOfChar ('.')
        && text != ".";
}

juce::String withoutUnit (const juce::String& text)
{
    auto written = text.trim();
    return written.endsWithIgnoreCase ("s") ? written.dropLastCharacters (1).trimEnd() : written;
}

juce::String minutesOf (const juce::String& written) { return written.upToFirstOccurrenceOf (":", false, false); }
juce::String secondsOf (const juce::String& written) { return written.fromFirstOccurrenceOf (":", false, false); }
} // namespace

bool isWrittenAsSongTime (const juce::String& text)
{
    const auto written = withoutUnit (text);

    if (! written.containsChar (':'))
        return isDecimal (written);

    // Seconds of a minute are written with two digits, as a clock shows them.
    const auto minutes = minutesOf (written), seconds = secondsOf (written);
    // A second colon stays in the seconds, where isDecimal rejects it. "1:5" fails on length,
    // "1:60" on range.
    return minutes.isNotEmpty() && minutes.containsOnly ("0123456789") && isDecimal (seconds)
        && seconds.upToFirstOccurrenceOf (".", false, false).length() == 2 && seconds.getDoubleValue() < 60.0;
}

std::optional<double> parseSongTime (const juce::String& text)
{
    if (! isWrittenAsSongTime (text))
        return std::nullopt;

    // Beyond a day no song reaches, and larger numbers would wrap or lose their digits.
    constexpr double longest = 24.0 * 3600.0;
    const auto withinADay = [] (double value) { return value <= longest ? std::optional<double> (value) : std::nullopt; };
    const auto written = withoutUnit (text);

    if (! written.containsChar (':'))
        return written.length() <= 16 ? withinADay (written.getDoubleValue()) : std::nullopt;

    const auto minutes = minutesOf (written);
    // "1:15.5" gives 60 + 15.5 = 75.5; "1440:00" gives exactly 86400 and still passes.
    return minutes.length() <= 6 ? withinADay (minutes.getDoubleValue() * 60.0 + secondsOf (written).getDoubleValue()) : std::nullopt;
}

} // namespace tsl::cli

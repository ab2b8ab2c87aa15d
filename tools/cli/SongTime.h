#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tsl::cli
{

/** A moment of a song written as seconds ("75", "75.5", "75 s") or as minutes and
    seconds ("1:15", "1:15.5"); nothing when the text is neither or is negative. */
std::optional<double> parseSongTime (const juce::String& text);

/** "m:ss" for whole seconds, "m:ss.s" otherwise. */
juce::String formatSongTime (double seconds);

} // namespace tsl::cli

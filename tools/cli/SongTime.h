#pragma once

#include "ui/screen/ValueFormatting.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace tsl::cli
{

/** A moment of a song written as seconds ("75", "75.5", "75 s") or as minutes and
    seconds ("1:15", "1:15.5"); nothing when the text is neither, is negative, or lies
    beyond a day. */
std::optional<double> parseSongTime (const juce::String& text);

/** Whether the text is written as a moment, however far beyond a day. */
bool isWrittenAsSongTime (const juce::String& text);

/** The longest song this program reads, as --at and the messages give it. */
inline constexpr const char* kLongestSongText = "24 hours (1440:00)";

using ui::formatSongTime;

} // namespace tsl::cli

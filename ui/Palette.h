#pragma once

#include "plugin/TrackColours.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The panel's and the screen's fixed colours. */
namespace tsl::ui
{
namespace palette
{
inline const juce::Colour coal { 0xff0b0d0c };
inline const juce::Colour soot { 0xff101312 };
inline const juce::Colour graphite { 0xff232927 };
inline const juce::Colour gunmetal { 0xff323a37 };
inline const juce::Colour sage { 0xff7c8780 };
inline const juce::Colour lcdInk { 0xffd2dad3 };
inline const juce::Colour cream { 0xffe6e1d2 };
inline const juce::Colour printInk { 0xff24221f };
inline const juce::Colour rust { 0xffc24a16 };
inline const juce::Colour amber { 0xfff0a030 };
inline const juce::Colour signalGreen { 0xff2fb58a };
inline const juce::Colour signalRed { 0xffef4b45 };
inline const juce::Colour glowOrange { 0xffffa25a };
inline const juce::Colour selectionTint { 0xff3b4a44 };
inline const juce::Colour editorBackground { 0xff1a1a1a };

/** Faceplate legends: print ink at alpha 0.88. */
inline const juce::Colour legendInk { 0xe024221f };
} // namespace palette

using TrackColour = TrackColourEntry;

inline constexpr const auto& trackColours = kTrackColours;

/** The entry of a colour index; out of range, the nearest (an instance that never held a
    slot has -1, which a saved state also loads as 0). */
inline const TrackColour& trackColourEntry (int index) noexcept
{
    return trackColours[static_cast<size_t> (juce::jlimit (0, 7, index))];
}

/** The colour's name for image lookups. */
inline const char* trackColourName (int index) noexcept
{
    return trackColourEntry (index).name;
}

/** The colour to paint with. */
inline juce::Colour trackColour (int index) noexcept
{
    return juce::Colour (trackColourEntry (index).argb);
}

} // namespace tsl::ui

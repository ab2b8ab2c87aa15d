#pragma once

#include <array>
#include <cstdint>

/** One of the eight track colours: its name for image lookups and the colour, 0xAARRGGBB. */
struct TrackColourEntry
{
    const char* name;
    uint32_t argb;
};

/** The track colours, light and saturated enough to read on the dark screen. */
inline constexpr std::array<TrackColourEntry, 8> kTrackColours { {
    { "blue", 0xff6aa9ff },
    { "pink", 0xffff7eb6 },
    { "violet", 0xffb18cff },
    { "ivory", 0xffe8e4d4 },
    { "cyan", 0xff58d5e8 },
    { "lime", 0xffb5d65a },
    { "magenta", 0xffe05ad0 },
    { "slate", 0xff8fa3b8 },
} };

/** The index of the track colour that looks most like a host's track colour (0xRRGGBB; any
    alpha is ignored): judged by hue and saturation first, so that a dark host colour still
    finds its hue among the light ones. */
int nearestTrackColour (uint32_t rgb) noexcept;

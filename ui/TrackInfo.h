#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace tsl::ui
{

/** One entry of the track table: what the panel knows of a registry slot. */
struct TrackInfo
{
    bool occupied = false;
    bool live = false;
    /** 0 when the slot is free. */
    uint64_t ownerUid = 0;
    /** May be empty: texts then call the track "Tap N". */
    juce::String name;
    int colourIndex = 0;
    float trimDb = 0.0f;
    float meterLevel = 0.0f;
};

/** One entry per registry slot, index = slot. */
using TrackTable = std::array<TrackInfo, 32>;

/** The most tracks the panel lists (its track list, the screen's list and pairs matrix):
    the first sixteen occupied slots. */
inline constexpr int kListedTracks = 16;

} // namespace tsl::ui

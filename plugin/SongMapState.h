#pragma once

#include "engine/SongMap.h"

#include <juce_core/juce_core.h>

/** The song map as a saved state holds it: versioned, packed and compressed. */
juce::MemoryBlock songMapToBytes (const tsl::SongMap& map);

/** Reads what songMapToBytes wrote into `map`. False, with `map` left alone, when the bytes are
    not such a map: another version, damage, or more than a map holds. */
bool songMapFromBytes (const void* data, size_t numBytes, tsl::SongMap& map);

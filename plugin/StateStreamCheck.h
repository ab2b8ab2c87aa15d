#pragma once

#include <cstddef>

/**
    True when the bytes are one complete binary value tree as juce::ValueTree
    writes it, with every count and length inside the data and a bounded
    nesting depth. JUCE's own reader trusts the counts it reads, so a
    corrupted project could make it allocate gigabytes or recurse until the
    stack overflows; a saved state is checked here before it is parsed.
    Property names must be unique within a tree, as JUCE writes them.
*/
bool isWellFormedTreeStream (const void* data, size_t numBytes);

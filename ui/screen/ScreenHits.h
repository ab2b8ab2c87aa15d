#pragma once

#include "ui/TrackInfo.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tsl::ui
{

/**
    Where a drawn screen put what can be clicked: the FLAGGED rows, the flag
    tags and the pairs matrix's cells, in the screen's own coordinates. They
    index the entries of the state the screen was drawn from.
*/
struct ScreenHits
{
    std::array<std::array<juce::Rectangle<float>, kListedTracks>, kListedTracks> cellRects {};
    std::array<juce::Rectangle<float>, 8> rowRects {};
    std::array<juce::Rectangle<float>, 8> tagRects {};
    int matrixSize = 0;
    int tagCount = 0;
};

} // namespace tsl::ui

#pragma once

#include "ui/screen/ScreenState.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>

namespace tsl::ui
{

/**
    The screen's parts outside the graph (the status line with the settings
    readout, the hint, the pairs matrix, its legend, the FLAGGED title and each
    FLAGGED row), kept as the pixels a frame drew for them, area by area. Each
    area is kept with a key of what it shows (its texts, colours and values);
    a frame whose area shows the same puts the kept pixels back instead of
    drawing it. The areas tile the parts without overlapping, nothing else is
    drawn into them, and each lies under the still ground, which the kept
    pixels include; another size, scale or ground drops them all.

    [the screen's drawing thread]
*/
class ChromeAreas
{
public:
    enum Area
    {
        status,
        hint,
        matrix,
        legend,
        flaggedTitle,
        firstFlaggedRow,
        numAreas = firstFlaggedRow + tsl::kMaxFlaggedBands
    };

    /** Where an area lies on the screen, in points. */
    static juce::Rectangle<float> areaOf (const ScreenState& state, Area area) noexcept;

    /** Starts a frame drawn into canvas through pointsToPixels. */
    void begin (juce::Image& canvas, const juce::AffineTransform& pointsToPixels, const ScreenState& state);

    /** Where an area lies in the canvas's pixels (whole pixels, rounded, so that areas side by side meet). */
    juce::Rectangle<int> pixelsOf (Area area) const noexcept { return pixels[static_cast<size_t> (area)]; }

    /** Puts the area's kept pixels back into the canvas when they show key; false when it must be drawn. */
    bool restore (Area area, const juce::String& key);

    /** Keeps the area's pixels as the canvas now holds them, showing key. */
    void keep (Area area, const juce::String& key);

    /** What each area shows in the canvas now, with the ground it lies on; empty where nothing is
        kept. A frame whose pixels were copied showing the same in an area holds them already. */
    std::array<juce::String, numAreas> shownKeys() const;

    /** How many times an area has been drawn anew rather than put back. [any thread] */
    int64_t drawnCount (Area area) const noexcept { return drawn[static_cast<size_t> (area)].load(); }

    size_t bytesOfImages() const noexcept;

private:
    juce::Image canvas;
    juce::AffineTransform transform;
    float groundRange = 0.0f;
    int groundWidth = 0, groundHeight = 0;
    std::array<juce::Rectangle<int>, numAreas> pixels {};
    std::array<juce::Image, numAreas> kept;
    std::array<juce::String, numAreas> keys;
    std::array<bool, numAreas> valid {};
    std::array<std::atomic<int64_t>, numAreas> drawn {};
};

} // namespace tsl::ui

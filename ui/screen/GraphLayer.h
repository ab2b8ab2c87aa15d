#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace tsl::ui
{

/**
    The screen's graph as pixels from an earlier paint, with a description of
    what they show, so that a paint that would draw the same graph copies them.

    The description holds the values the graph is drawn from after they have
    been turned into positions, grades and colours, not the analysis behind
    them: a curve sunk below the graph's floor, or grades that no longer move,
    describe the same while the analysis runs on. It is compared to the bit.

    [message thread]
*/
class GraphLayer
{
public:
    GraphLayer();

    /** Starts this paint's description. */
    void beginDescription() noexcept { description.clear(); }

    void describe (float value);
    void describe (uint32_t value) { description.push_back (value); }
    void describe (int value) { description.push_back (static_cast<uint32_t> (value)); }

    /** True when this paint's description equals the last one kept. Otherwise
        this one is kept in its place and the pixels are forgotten. */
    bool describesSameAsBefore();

    /** How many paints in a row, before this one, described the same. */
    int repeats() const noexcept { return repeated; }

    /** Whether the pixels show the description kept. */
    bool hasPixels() const noexcept { return pixelsValid; }

    /** Opaque pixels of this size to draw the kept description into, from
        then on what hasPixels reports. */
    juce::Image& pixelsToDraw (int width, int height);

    const juce::Image& pixels() const noexcept { return image; }

private:
    std::vector<uint32_t> description, kept;
    juce::Image image;
    int repeated = 0;
    bool pixelsValid = false;
};

} // namespace tsl::ui

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** What the host tests measure in pictures of the panel: how far two pictures
    differ, and where a legend's ink lies. */
namespace hosttest
{

/** The mean absolute difference of two pictures of one size, over the three colour channels (0 to 255). */
double meanDifference (const juce::Image& a, const juce::Image& b);

/** A picture resampled to a size, with JUCE's best resampling. */
juce::Image resampled (const juce::Image& image, int width, int height);

/** The columns, from the area's left, of the first and the last pixel in the area that is ink;
    an empty range when there is none. */
juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> area,
                             const std::function<bool (juce::Colour)>& isInk);

/** The colour a picture has around a point: the mean of the 3 x 3 pixels there. */
juce::Colour colourAround (const juce::Image& image, juce::Point<int> point);

} // namespace hosttest

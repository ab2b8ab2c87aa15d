#pragma once

#include "ArtRandom.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

/** Pixel-level helpers of the artwork generator: blur, noise, per-pixel
    shading and shadows. Every image is premultiplied ARGB. */
namespace art
{

/** Gaussian-like blur (three box passes) of every channel, in place. */
void blur (juce::Image& image, float sigmaPixels);

/** Smooth noise along a line: white noise box-filtered three times, scaled to about [-1, 1]. */
std::vector<float> smoothNoise (ArtRandom& random, int length, int radius);

/** Smooth 2D value noise on a grid of the given cell size, about [-1, 1]. */
class ValueNoise
{
public:
    ValueNoise (ArtRandom& random, int width, int height, float cellSize);
    float at (float x, float y) const noexcept;

private:
    int columns, rows;
    float cell;
    std::vector<float> values;
};

/** Shades every pixel of image inside the circle through shader(x, y) -> colour,
    blending over what is there with an anti-aliased edge. */
void shadeDisc (juce::Image& image, juce::Point<float> centre, float radius,
                const std::function<juce::Colour (float x, float y)>& shader);

/** A blurred copy of shape in colour, offset, drawn under whatever is drawn next. */
void dropShadow (juce::Graphics& g, const juce::Path& shape,
                 juce::Colour colour, float sigmaPixels, juce::Point<float> offset);

/** A shadow inside shape, as cast by its edge when light comes from the opposite of offset. */
void innerShadow (juce::Graphics& g, const juce::Path& shape,
                  juce::Colour colour, float sigmaPixels, juce::Point<float> offset);

/** A glow: the shape in colour, blurred, added over what is there. */
void glow (juce::Graphics& g, const juce::Path& shape,
           juce::Colour colour, float sigmaPixels);

} // namespace art

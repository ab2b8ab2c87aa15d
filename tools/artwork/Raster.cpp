/*
 * Supplies the pixel work shared by the artwork painters: blur, noise, anti-aliased shaded discs,
 * and the shadows and glows built on blur. A shadow is drawn as a one-channel mask, cut to a
 * region round the shape, blurred there and then stamped through the caller's context in the
 * wanted colour. The noise functions draw from the caller's ArtRandom, so their results depend on
 * how many numbers were taken before them.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace art
{
namespace
{
// One box pass over a line of n values spaced by stride; outside the line counts as zero.
void boxLine (uint8_t* data, int n, int stride, int radius, std::vector<float>& line, std::vector<float>& out)
{
    // Works on a copy, because the results go back into the same bytes.
    for (int i = 0; i < n; ++i)
        line[static_cast<size_t> (i)] = data[i * stride];

    const float scale = 1.0f / static_cast<float> (2 * radius + 1);
    float sum = 0.0f;

    for (int i = 0; i < std::min (radius, n); ++i)
        sum += line[static_cast<size_t> (i)];

    for (int i = 0; i < n; ++i)
    {
        if (i + radius < n)
            sum += line[static_cast<size_t> (i + radius)];

        if (i - radius - 1 >= 0)
            sum -= line[static_cast<size_t> (i - radius - 1)];

        out[static_cast<size_t> (i)] = sum * scale;
    }

    // Rounds instead of cutting off, or each of the repeated passes would lose a little
    // brightness.
    for (int i = 0; i < n; ++i)
        data[i * stride] = static_cast<uint8_t> (std::clamp (std::lround (out[static_cast<size_t> (i)]), 0L, 255L));
}

juce::Rectangle<int> regionAround (const juce::Path& shape, float sigma, juce::Point<float> offset)
{
    // Three box passes reach about 3 sigma, so the blur can fade out within the region. Sigma 10
    // with offset (0, 5) gives 30 + 5 + 2 = 37 pixels on each side.
    const auto margin = static_cast<int> (std::ceil (sigma * 3.0f + std::abs (offset.x) + std::abs (offset.y))) + 2;
    return shape.getBounds().getSmallestIntegerContainer().expanded (margin);
}

void drawMask (juce::Graphics& g, const juce::Image& mask, juce::Rectangle<int> region, juce::Colour colour)
{
    g.setColour (colour);
    // The last argument makes JUCE use the mask as an alpha channel for the current colour instead
    // of drawing it as a picture.
    g.drawImageAt (mask, region.getX(), region.getY(), true);
}
} // namespace

// Blurs in place and approximates a Gaussian. For sigma 2, (sqrt (17) - 1) / 2 = 1.56 rounds to
// radius 2, a box 5 pixels wide. Pixels beyond the image count as zero, so content touching the
// edge fades there.
void blur (juce::Image& image, float sigmaPixels)
{
    // The radius is at least 1, so a tiny sigma would blur too much; leave the image as it is.
    if (sigmaPixels <= 0.3f)
        return;

    // Three box passes of width w give the variance of a Gaussian of sigma when w^2 = 4 sigma^2 + 1.
    const int radius = std::max (1, static_cast<int> (std::lround ((std::sqrt (4.0f * sigmaPixels * sigmaPixels + 1.0f) - 1.0f) * 0.5f)));
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const int width = data.width, height = data.height, pixelStride = data.pixelStride;
    std::vector<float> line (static_cast<size_t> (std::max (width, height))), out (line.size());

    // Each byte of a pixel is blurred as a channel of its own: rows first, then columns, three
    // times over.
    for (int channel = 0; channel < pixelStride; ++channel)
        for (int pass = 0; pass < 3; ++pass)
        {
            for (int y = 0; y < height; ++y)
                boxLine (data.getLinePointer (y) + channel, width, pixelStride, radius, line, out);

            for (int x = 0; x < width; ++x)
                boxLine (data.getPixelPointer (x, 0) + channel, height, data.lineStride, radius, line, out);
        }
}

std::vector<float> smoothNoise (ArtRandom& random, int length, int radius)
{
    // Each pass spoils one radius at either end, so three passes need 3 * radius spare values on
    // both sides; the result is cut from between them.
    const int padded = length + 6 * radius;
    std::vector<float> a (static_cast<size_t> (padded)), b (a.size());

    for (auto& sample : a)
        sample = random.bipolar();

    for (int pass = 0; pass < 3; ++pass)
    {
        float sum = 0.0f;
        const float scale = 1.0f / static_cast<float> (2 * radius + 1);

        for (int i = 0; i < padded; ++i)
        {
            sum += a[static_cast<size_t> (i)];
            if (i >= 2 * radius + 1)
                sum -= a[static_cast<size_t> (i - 2 * radius - 1)];
            // The sum now covers i - 2 * radius to i, so the mean belongs to the middle of that
            // span, i - radius.
            b[static_cast<size_t> (std::max (0, i - radius))] = sum * scale;
        }

        std::swap (a, b);
    }

    // Averaging shrinks white noise by about sqrt of the kernel's length: scale it back.
    const float gain = std::sqrt (static_cast<float> (2 * radius + 1)) * 1.6f;
    std::vector<float> result (static_cast<size_t> (length));

    // Skips the spoiled left end. The clamp catches the rare peaks that the gain lifts past 1.
    for (int i = 0; i < length; ++i)
        result[static_cast<size_t> (i)] = std::clamp (a[static_cast<size_t> (i + 3 * radius)] * gain, -1.0f, 1.0f);

    return result;
}

// Fills a grid of random corner values for at() to blend. The two extra columns and rows keep a
// right and lower neighbour in reach: width 1000 with cells of 420 gives 3 + 2 = 5 columns. The
// class must declare columns and rows before values, whose size is computed from them.
ValueNoise::ValueNoise (ArtRandom& random, int width, int height, float cellSize)
    : columns (static_cast<int> (std::ceil (static_cast<float> (width) / cellSize)) + 2),
      rows (static_cast<int> (std::ceil (static_cast<float> (height) / cellSize)) + 2),
      cell (cellSize),
      values (static_cast<size_t> (columns * rows))
{
    for (auto& sample : values)
        sample = random.bipolar();
}

float ValueNoise::at (float x, float y) const noexcept
{
    const float gx = x / cell, gy = y / cell;
    // Stops at columns - 2 so that ix + 1 is still a valid column. Points outside the grid take
    // the value at its edge.
    const int ix = std::clamp (static_cast<int> (gx), 0, columns - 2);
    const int iy = std::clamp (static_cast<int> (gy), 0, rows - 2);
    // Flat at 0 and 1, so the slope does not jump at cell borders, where plain linear blending
    // would show creases.
    const auto smooth = [] (float t) { return t * t * (3.0f - 2.0f * t); };
    const float fx = smooth (std::clamp (gx - static_cast<float> (ix), 0.0f, 1.0f));
    const float fy = smooth (std::clamp (gy - static_cast<float> (iy), 0.0f, 1.0f));
    const auto v = [this] (int cx, int cy) { return values[static_cast<size_t> (cy * columns + cx)]; };
    const float top = v (ix, iy) + (v (ix + 1, iy) - v (ix, iy)) * fx;
    const float bottom = v (ix, iy + 1) + (v (ix + 1, iy + 1) - v (ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

void shadeDisc (juce::Image& image, juce::Point<float> centre, float radius,
                const std::function<juce::Colour (float x, float y)>& shader)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // Cut to the image, so a disc partly or wholly outside it is harmless to the loops.
    const int x0 = std::max (0, static_cast<int> (centre.x - radius - 1.0f));
    const int x1 = std::min (data.width, static_cast<int> (centre.x + radius + 2.0f));
    const int y0 = std::max (0, static_cast<int> (centre.y - radius - 1.0f));
    const int y1 = std::min (data.height, static_cast<int> (centre.y + radius + 2.0f));

    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // Distances are taken from the pixel's centre, and the shader gets the same point in
            // image coordinates.
            const float px = static_cast<float> (x) + 0.5f, py = static_cast<float> (y) + 0.5f;
            const float distance = std::hypot (px - centre.x, py - centre.y);
            // A one pixel ramp smooths the rim: with radius 10, distance 9.5 gives 1, 10 gives 0.5
            // and 10.5 gives 0.
            const float coverage = std::clamp (radius - distance + 0.5f, 0.0f, 1.0f);

            if (coverage <= 0.0f)
                continue;

            const auto colour = shader (px, py);
            // Blends over what is already there, so earlier layers show through at the rim and
            // wherever the shader's colour is translucent.
            data.setPixelColour (x, y, data.getPixelColour (x, y).overlaidWith (colour.withMultipliedAlpha (coverage)));
        }
}

// Also fills the area under the shape itself, so callers paint the shape afterwards.
void dropShadow (juce::Graphics& g, const juce::Path& shape,
                 juce::Colour colour, float sigmaPixels, juce::Point<float> offset)
{
    const auto region = regionAround (shape, sigmaPixels, offset);
    juce::Image mask (juce::Image::SingleChannel, region.getWidth(), region.getHeight(), true);
    {
        // The block closes this context before blur opens the mask's pixels.
        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        // Moves the shape from the caller's coordinates into the mask's, with the shadow's offset
        // added.
        mg.fillPath (shape, juce::AffineTransform::translation (offset.x - static_cast<float> (region.getX()),
                                                                offset.y - static_cast<float> (region.getY())));
    }
    blur (mask, sigmaPixels);
    drawMask (g, mask, region, colour);
}

void innerShadow (juce::Graphics& g, const juce::Path& shape,
                  juce::Colour colour, float sigmaPixels, juce::Point<float> offset)
{
    const auto region = regionAround (shape, sigmaPixels, offset);
    juce::Image mask (juce::Image::SingleChannel, region.getWidth(), region.getHeight(), true);
    {
        juce::Path outside;
        // Reaches past the region so that the mask is solid right up to its border.
        outside.addRectangle (region.toFloat().expanded (4.0f));
        outside.addPath (shape, juce::AffineTransform::translation (offset));
        // Even-odd filling turns the shape into a hole in the rectangle, leaving its surroundings
        // to cast the shadow inwards.
        outside.setUsingNonZeroWinding (false);

        juce::Graphics mg (mask);
        mg.setColour (juce::Colours::white);
        mg.fillPath (outside, juce::AffineTransform::translation (-region.getPosition().toFloat()));
    }
    blur (mask, sigmaPixels);

    // Restores the caller's clip on return; the clip to shape keeps the shadow off everything
    // outside it.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    drawMask (g, mask, region, colour);
}

void glow (juce::Graphics& g, const juce::Path& shape,
           juce::Colour colour, float sigmaPixels)
{
    // A shadow without offset spreads evenly to all sides, and a bright colour makes it read as
    // light.
    dropShadow (g, shape, colour, sigmaPixels, {});
}

} // namespace art

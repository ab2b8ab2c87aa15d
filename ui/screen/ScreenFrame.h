#pragma once

#include "ui/screen/ChromeAreas.h"
#include "ui/screen/ScreenHits.h"
#include "ui/screen/ScreenPainter.h"
#include "ui/screen/ScreenState.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tsl::ui
{

/** Where a screen's pixels fall on a device: its size in points, the pixels to a
    point, and how far its top-left corner lies past a whole device pixel. */
struct FrameGeometry
{
    int width = 0, height = 0;
    float scale = 1.0f;
    juce::Point<float> fraction;

    bool operator== (const FrameGeometry& o) const noexcept
    {
        return width == o.width && height == o.height && scale == o.scale && fraction == o.fraction;
    }

    bool operator!= (const FrameGeometry& o) const noexcept { return ! (*this == o); }

    int pixelsWide() const noexcept { return static_cast<int> (std::ceil (static_cast<float> (width) * scale + fraction.x)); }
    int pixelsHigh() const noexcept { return static_cast<int> (std::ceil (static_cast<float> (height) * scale + fraction.y)); }

    /** From the screen's points to the frame's pixels. */
    juce::AffineTransform pointsToPixels() const noexcept
    {
        return juce::AffineTransform::scale (scale).translated (fraction);
    }

    /** The frame pixels that are opaque whatever the scale and fraction: all but the rounded
        corners' rows and the partly covered columns at each side. */
    juce::Rectangle<int> opaqueInterior() const noexcept
    {
        const int side = 2, corner = static_cast<int> (std::ceil (static_cast<float> (ScreenPainter::cornerRadius) * scale)) + 2;
        return { side, corner, std::max (pixelsWide() - 2 * side, 0), std::max (pixelsHigh() - 2 * corner, 0) };
    }

    /** The frame pixels that a rectangle of points touches. */
    juce::Rectangle<int> pixelsUnder (juce::Rectangle<float> points) const noexcept
    {
        return points.transformedBy (pointsToPixels()).getSmallestIntegerContainer();
    }
};

/** What an image's pixels take in memory. */
inline size_t bytesOf (const juce::Image& image) noexcept
{
    if (! image.isValid())
        return 0;

    const auto perPixel = image.getFormat() == juce::Image::ARGB ? 4 : (image.getFormat() == juce::Image::RGB ? 3 : 1);
    return static_cast<size_t> (image.getWidth()) * static_cast<size_t> (image.getHeight()) * static_cast<size_t> (perPixel);
}

/** An image that covers part of a frame: its top-left corner lies at origin in the frame's pixels. */
struct FramePart
{
    juce::Image image;
    juce::Point<int> origin;

    juce::Rectangle<int> area() const noexcept { return image.getBounds() + origin; }
};

/**
    One finished drawing of the screen, at one geometry: the state it shows,
    where that put what can be clicked, and its pixels. `opaque` is the
    whole screen without alpha, to be copied where the screen is opaque (all
    but the rim); `rim` holds the rounded corners' rows and the side columns
    as one paint would leave them on a transparent surface, to be blended;
    `underGlass` is the graph before its glass, for the pixels under the
    overlay; `glass` is the glass alone on a clear layer, shared by the frames
    of one geometry and never changed once drawn.
*/
struct ScreenFrame
{
    FrameGeometry geometry;
    ScreenState state;
    ScreenHits hits;
    juce::Image opaque, glass;
    std::array<FramePart, 4> rim;
    FramePart underGlass;
    /** What the opaque pixels show in each of the parts outside the graph (ChromeAreas::shownKeys),
        so that the next drawing into this frame copies only the parts that changed. */
    std::array<juce::String, ChromeAreas::numAreas> chromeShown;

    /** The frame's own pixels in memory; the glass is the renderer's, shared. */
    size_t bytesOfImages() const noexcept
    {
        auto bytes = bytesOf (opaque) + bytesOf (underGlass.image);

        for (const auto& part : rim)
            bytes += bytesOf (part.image);

        return bytes;
    }
};

} // namespace tsl::ui

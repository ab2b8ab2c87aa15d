#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tsl::ui
{

/**
    Fills the screen's clash regions straight into a frame's pixels. Each region
    lies under a polyline that runs left to right and reaches down to a floor,
    so every device column of it is one span: full below the polyline, and in
    the pixels the polyline crosses as much as the exact area under it covers.
    The full rows are blended several pixels at a time (pixelBlend); a pixel
    partly covered is blended with its share, as JUCE's edge tables blend one.

    [the screen's drawing thread] Reuses its storage from region to region.
*/
class SpanCompositor
{
public:
    /** What a region is filled with: one colour, or 45-degree stripes in which device
        pixel (x, y) takes pattern[(x + y + phase) mod period]. */
    struct Fill
    {
        juce::PixelARGB colour;
        const juce::PixelARGB* pattern = nullptr;
        int period = 1;
        int phase = 0;
    };

    /** Draws into an ARGB image that the screen's points reach through pointsToPixels (a scale
        and a translation), only inside clip (points), taken to the whole device pixels it touches
        as JUCE takes a rectangle under a scale. */
    void begin (juce::Image& image, const juce::AffineTransform& pointsToPixels, juce::Rectangle<int> clip);

    /** Fills the region under edge (count points in screen points, x increasing) down to floorY. */
    void fillUnder (const juce::Point<float>* edge, int count, float floorY, const Fill& fill);

    /** A point of the screen in the image's pixels. */
    juce::Point<float> toPixels (juce::Point<float> point) const noexcept { return { point.x * scaleX + offsetX, point.y * scaleY + offsetY }; }

private:
    static void blendPixel (juce::PixelARGB& pixel, int level, juce::PixelARGB source) noexcept
    {
        if (level >= 255)
            pixel.blend (source);
        else if (level > 0)
            pixel.blend (source, static_cast<juce::uint32> (level));
    }

    juce::Image target;
    float scaleX = 1.0f, scaleY = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    juce::Rectangle<int> deviceClip;

    struct Column
    {
        int partialFrom = 0, fullFrom = 0;
        int fullLevel = 255;
    };

    std::vector<juce::Point<double>> points;
    std::vector<Column> columns;
    // The spans of whole columns at the row being blended: where each starts and ends, and
    // the rows at which columns become whole, as lists through nextTurning.
    std::vector<int> spanEnd, spanStart, spanSlot, spans, sides, turnsWhole, nextTurning;
    std::vector<juce::uint8> whole;

    struct Piece
    {
        double width, low, high;
    };

    std::vector<Piece> pieces;
    std::vector<double> slopes;
    std::vector<juce::PixelARGB> patternRow;
};

} // namespace tsl::ui

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tsl::ui
{

/**
    Strokes the screen's curves and clash edges straight into a frame's pixels,
    device column by device column. A curve runs left to right, so each column
    meets only a few of its segments: a pixel is covered as far as its centre
    lies inside the stroke (within half the width of the nearest segment, which
    makes the joins round), to half a pixel either way, as a box filter sees an
    edge. The distances are worked out four pixels at a time where the processor
    has SSE2 or NEON, to the bits of the plain path.

    [the screen's drawing thread] Reuses its storage from curve to curve.
*/
class ColumnStroker
{
public:
    /** Round ends reach half the width past the first and last point; flat ones end there. */
    enum class Ends
    {
        round,
        flat
    };

    /** Draws into an ARGB image that the screen's points reach through pointsToPixels (a scale
        and a translation), only inside clip (device pixels). */
    void begin (juce::Image& image, const juce::AffineTransform& pointsToPixels, juce::Rectangle<int> deviceClip);

    /** Strokes the polyline of count points (screen points, x never decreasing) widthPoints wide. */
    void stroke (const juce::Point<float>* points, int count, float widthPoints, juce::PixelARGB colour, Ends ends);

    /** One segment in device pixels, with what the distance to it needs. */
    struct Segment
    {
        float ax, ay, dx, dy, inverseLengthSquared;
    };

    /** Raises coverage[0 … count − 1], the pixels of column centre x whose centres lie at y0 + 0.5, y0 + 1.5 …,
        to how far each is inside the segment stroked reach − 0.5 wide: four at a time where the processor
        allows. The plain path, which the lanes match to the bit, beside it. */
    static void coverColumn (const Segment& segment, float x, float y0, float reach, float* coverage, int count) noexcept;
    static void coverColumnPlain (const Segment& segment, float x, float y0, float reach, float* coverage, int count) noexcept;

private:
    juce::Image target;
    float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
    juce::Rectangle<int> clip;

    std::vector<Segment> segments;
    std::vector<float> slopes, coverage;
    std::vector<juce::uint16> levels;
    std::vector<std::pair<int, int>> rows;
};

} // namespace tsl::ui

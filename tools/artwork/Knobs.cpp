/*
 * Renders a knob as a vertical strip of 61 square frames, one for each pointer position.
 * paintKnobStrip picks a KnobStyle, paints the contact shadow once, then for each frame copies it
 * and lays skirt, cap and pointer over it in that order, each hiding part of what lies below. The
 * angle from frameAngle reaches only the skirt's ridges and the pointer; highlights and shadows
 * stay fixed to the image, so the light does not seem to turn with the knob.
 */
#include "Artwork.h"
#include "Raster.h"
#include "Shading.h"

namespace art
{
namespace
{
struct KnobStyle
{
    // Side of one frame and also the step from frame to frame down the strip. Skirt and shadow
    // must both fit in it, as anything beyond is cut off.
    int framePixels;
    float radius;      // of the skirt, in image pixels
    float capRatio;    // cap radius over skirt radius
    int ridges;        // knurls round the skirt
    float ridgeDepth;
    bool pointerBar;   // the selector's raised bar
};

KnobStyle styleFor (KnobKind kind)
{
    switch (kind)
    {
        case KnobKind::large:    return { 128, 26.0f * kScale, 0.80f, 44, 0.30f, false };
        case KnobKind::small:    return { 100, 20.0f * kScale, 0.78f, 36, 0.30f, false };
        case KnobKind::selector: return { 120, 23.0f * kScale, 0.86f, 16, 0.45f, true };
    }
    // Reached only by a value outside the listed kinds; it gives a usable style instead of running
    // off the end of the function.
    return { 128, 52.0f, 0.8f, 44, 0.3f, false };
}

// Tied to frameAngle: 61 frames in steps of 5 degrees run from -150 (frame 0) through 0 (frame 30)
// to +150 (frame 60). Change one and the other must follow.
constexpr int kFrames = 61;
const juce::Colour knobBlack (0xff34363a);
const juce::Colour pointerCream (0xfff4efe2);

/** Pointer angle of frame k, clockwise from twelve o'clock, in radians. */
float frameAngle (int frame)
{
    return juce::degreesToRadians (-150.0f + 5.0f * static_cast<float> (frame));
}

/** What does not turn: the contact shadow on the plate. */
juce::Image paintContactShadow (const KnobStyle& style, juce::Point<float> centre)
{
    juce::Image image (juce::Image::ARGB, style.framePixels, style.framePixels, true);
    juce::Graphics g (image);
    juce::Path body;
    body.addEllipse (juce::Rectangle<float> (style.radius * 2, style.radius * 2).withCentre (centre));
    dropShadow (g, body, juce::Colours::black.withAlpha (0.75f), 2.0f, { 1.0f, 2.0f });
    return image;
}

/** The knurled skirt: its shading follows the fixed light, its ridges turn with the knob. */
void paintSkirt (juce::Image& image, const KnobStyle& style, juce::Point<float> centre, float angle)
{
    const float capRadius = style.radius * style.capRatio;
    // Shades the whole disc, even the part under the cap, which paintCap covers afterwards.
    shadeDisc (image, centre, style.radius, [=] (float x, float y)
    {
        const float dx = x - centre.x, dy = y - centre.y;
        const float distance = std::hypot (dx, dy);
        // atan2 (dx, -dy) is zero at twelve o'clock and grows clockwise, since y points down: a
        // point to the right gives a quarter turn. Taking off angle measures from the pointer,
        // which is what makes the ridges turn.
        const float around = std::atan2 (dx, -dy) - angle;
        // A whole number of ridges lets the pattern close without a seam. With 44 of them, each
        // spans about 8.2 degrees.
        const float ridge = std::cos (around * static_cast<float> (style.ridges));
        // The skirt slopes outwards; its ridges tilt the normal sideways.
        const float across = (distance - capRadius) / std::max (1.0f, style.radius - capRadius);
        // across is 0 at the cap's edge and 1 at the rim, so the slope grows from 0.55 to 1.05;
        // halfway out it is 0.8.
        const float slope = 0.55f + 0.5f * clamp01 (across);
        // The outward direction turned by a quarter. The lower bound on distance avoids dividing
        // by zero at the centre.
        const float tangentX = -dy / std::max (distance, 1e-3f), tangentY = dx / std::max (distance, 1e-3f);
        // Sine against the ridge's cosine: no tilt on a crest or in a groove, the most on the
        // flanks between them.
        const float sideways = style.ridgeDepth * std::sin (around * static_cast<float> (style.ridges));
        const float nx = dx / std::max (distance, 1e-3f) * slope + tangentX * sideways;
        const float ny = dy / std::max (distance, 1e-3f) * slope + tangentY * sideways;
        float light = lighting (nx, ny, 1.0f, 0.16f, 0.62f, 0.35f, 10.0f);
        // Darkens the grooves to 0.72 and leaves the crests at 1.
        light *= 0.86f + 0.14f * ridge;
        // The rim at the very edge catches a little light.
        light += 0.10f * clamp01 (1.0f - (style.radius - distance) / 2.0f);
        return shade (knobBlack, light * 1.6f);
    });
}

/** The cap: spun satin black, whose highlights lie towards and away from the light and never turn. */
void paintCap (juce::Image& image, const KnobStyle& style, juce::Point<float> centre)
{
    const float capRadius = style.radius * style.capRatio;
    shadeDisc (image, centre, capRadius, [=] (float x, float y)
    {
        const float dx = x - centre.x, dy = y - centre.y;
        const float distance = std::hypot (dx, dy);
        const float towardsLight = angleFromLight (dx, dy);
        // The absolute value gives two equal highlights, on opposite sides, and the high power
        // narrows them: at 45 degrees off, only about 0.008 is left.
        const float spun = std::pow (std::abs (std::cos (towardsLight)), 14.0f);
        // Fine turned rings, about 3 pixels apart (2 pi / 2.1).
        const float rings = 0.02f * std::sin (distance * 2.1f);
        // Zero up to 3 pixels inside the cap's edge, then rising to 1 at the edge.
        const float edge = clamp01 ((distance - (capRadius - 3.0f)) / 3.0f);
        // The cap's chamfer: lit on the light's side, dark on the other.
        const float chamfer = edge * -0.35f * std::cos (towardsLight);
        // chamfer is negative on the lit side, so subtracting it adds up to 0.35 there and takes
        // as much away opposite.
        const float light = 0.50f + 0.40f * spun + rings + 0.10f * (-dx - dy) / capRadius * 0.5f - chamfer;
        return shade (knobBlack, light);
    });
}

void paintPointerLine (juce::Graphics& g, juce::Point<float> centre, float angle, float from, float to, float width)
{
    // Angle 0 gives (0, -1), straight up; from and to are distances from the centre along this
    // direction.
    const float sx = std::sin (angle), sy = -std::cos (angle);
    const juce::Line<float> line (centre.x + sx * from, centre.y + sy * from, centre.x + sx * to, centre.y + sy * to);
    juce::Path pointer;
    pointer.addLineSegment (line, width);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillPath (pointer, juce::AffineTransform::translation (0.6f, 1.0f));
    g.setColour (pointerCream);
    g.fillPath (pointer);
}

/** The selector's raised bar, pointed at the pointer's end; lit in screen space, so its light stays put. */
void paintPointerBar (juce::Graphics& g, const KnobStyle& style, juce::Point<float> centre, float angle)
{
    const float length = style.radius * 0.92f, tail = style.radius * 0.80f, half = style.radius * 0.20f;
    juce::Path bar;
    // Drawn round the origin and pointing up, so the rotation below turns it about the knob's
    // axis; moving it to the centre first would swing it round the image's corner.
    bar.startNewSubPath (0.0f, -length);
    bar.lineTo (half, -length + half * 1.6f);
    bar.lineTo (half, tail - half);
    bar.quadraticTo (half, tail, 0.0f, tail);
    bar.quadraticTo (-half, tail, -half, tail - half);
    bar.lineTo (-half, -length + half * 1.6f);
    bar.closeSubPath();
    bar.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));

    dropShadow (g, bar, juce::Colours::black.withAlpha (0.7f), 2.5f, { 1.5f, 3.0f });
    // The gradient's ends are set in image coordinates after the bar has been turned, so the upper
    // left stays the bright side at every angle.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5d62), centre.x - style.radius, centre.y - style.radius,
                                             juce::Colour (0xff1d1e21), centre.x + style.radius, centre.y + style.radius, false));
    g.fillPath (bar);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.strokePath (bar, juce::PathStrokeType (1.2f), juce::AffineTransform::translation (-0.5f, -0.7f));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (bar, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.6f, 0.8f));
    paintPointerLine (g, centre, angle, style.radius * 0.15f, length - 6.0f, 3.2f);
}
} // namespace

juce::Image paintKnobStrip (KnobKind kind)
{
    const auto style = styleFor (kind);
    const int side = style.framePixels;
    const juce::Point<float> centre (static_cast<float> (side) * 0.5f, static_cast<float> (side) * 0.5f);
    const auto shadow = paintContactShadow (style, centre);
    // Frame 0 is at the top. For the large knob this is 128 by 128 * 61 = 7808 pixels.
    juce::Image strip (juce::Image::ARGB, side, side * kFrames, true);
    juce::Graphics stripGraphics (strip);

    for (int frame = 0; frame < kFrames; ++frame)
    {
        const float angle = frameAngle (frame);
        // A juce::Image is a shared handle, so a plain assignment would paint each frame onto the
        // shadow image and carry it into the next.
        auto image = shadow.createCopy();
        paintSkirt (image, style, centre, angle);
        paintCap (image, style, centre);
        {
            // The inner block ends this context before the finished frame is copied into the
            // strip.
            juce::Graphics g (image);
            if (style.pointerBar)
                paintPointerBar (g, style, centre, angle);
            else
                paintPointerLine (g, centre, angle, style.radius * 0.30f, style.radius * 0.94f, style.radius * 0.085f);
        }
        stripGraphics.drawImageAt (image, 0, frame * side);
    }

    return strip;
}

} // namespace art

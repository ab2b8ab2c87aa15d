/*
 * Paints the two metal faces that the panel's controls sit on, one for the analyzer and one for
 * the tap. Each starts as brushed metal made from seeded noise; bevels, screws, knob wells and
 * recessed windows are then painted over it, so the order of the calls decides what covers what.
 * Places come from the panel layout and the control table in logical pixels and pass through
 * pixels() before anything is drawn. The seeds are fixed, which makes the grain and the screw
 * angles repeat from run to run.
 */
#include "Artwork.h"
#include "Raster.h"
#include "Shading.h"

#include "ui/ControlTable.h"
#include "ui/PanelLayout.h"

namespace art
{
namespace
{
namespace layout = tsl::ui::layout;

juce::Rectangle<float> pixels (layout::Box box)
{
    return { box.x * kScale, box.y * kScale, box.w * kScale, box.h * kScale };
}

// Scales a position only, so sizes given in image pixels, such as bevel widths and shadow offsets,
// must not pass through here. A screw at (8, 22) lands at (16, 44).
juce::Point<float> pixels (layout::Point point)
{
    return { point.x * kScale, point.y * kScale };
}

/** Brushed metal: fine horizontal grain with long streaks, a slow variation
    of tone and a faint fall of light from the top. The grain runs along x,
    so PNG's left-neighbour filter keeps it small. */
juce::Image brushedMetal (int width, int height, juce::Colour base, uint64_t seed, float grain)
{
    // One generator serves both noise fields and then every row, so adding or moving a draw can
    // change the whole plate.
    ArtRandom random (seed);
    const ValueNoise tone (random, width, height, 420.0f);
    const ValueNoise cloud (random, width, height, 110.0f);
    // Left uncleared, since the loops below write every pixel.
    juce::Image image (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    // The weights 0.35 and 0.65 add up to 1 and bipolar() stays within -1 to 1, so this does too.
    // A row of 0.4 followed by a draw of -0.2 gives 0.14 - 0.13 = 0.01.
    float row = 0.0f;

    for (int y = 0; y < height; ++y)
    {
        // Neighbouring rows are related, so the grain reads as fine lines, not as noise.
        row = row * 0.35f + random.bipolar() * 0.65f;
        const auto streak = smoothNoise (random, width, 70);
        // Runs from +0.0175 in the top row through 0 at mid-height to almost -0.0175 at the
        // bottom.
        const float fall = 0.035f * (0.5f - static_cast<float> (y) / static_cast<float> (height));

        for (int x = 0; x < width; ++x)
        {
            const float fx = static_cast<float> (x), fy = static_cast<float> (y);
            // The row term is the same for all x and makes the horizontal lines, while the streak
            // varies along them. With a grain of 0.03 the row shifts the light by at most 0.0165.
            const float light = 1.0f + fall + 0.030f * tone.at (fx, fy) + 0.010f * cloud.at (fx, fy)
                            + grain * (0.55f * row + 0.45f * streak[static_cast<size_t> (x)]);
            data.setPixelColour (x, y, shade (base, light));
        }
    }

    return image;
}

/** A raised edge all round: light along the top and left, shade along the bottom and right. */
void plateBevel (juce::Graphics& g, juce::Rectangle<float> area, float width)
{
    // The strips are translucent and overlap in the corners, where their tints add up: white twice
    // at the upper left, black twice at the lower right.
    g.setColour (juce::Colours::white.withAlpha (0.28f));
    g.fillRect (area.withHeight (width));
    g.fillRect (area.withWidth (width));
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    g.fillRect (area.withTop (area.getBottom() - width));
    g.fillRect (area.withLeft (area.getRight() - width));
}

// The image must be the one g paints on: the shadow and slots go through g, but the head is
// written through the image itself. The head has to come after the shadow and before the slots.
void screw (juce::Graphics& g, juce::Image& image, juce::Point<float> centre, float slotAngle)
{
    const float radius = 5.5f * kScale;
    juce::Path head;
    head.addEllipse (juce::Rectangle<float> (radius * 2, radius * 2).withCentre (centre));

    juce::Path countersink;
    countersink.addEllipse (juce::Rectangle<float> (radius * 2 + 5, radius * 2 + 5).withCentre (centre));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (countersink);
    dropShadow (g, head, juce::Colours::black.withAlpha (0.55f), 2.0f, { 1.5f, 2.5f });

    shadeDisc (image, centre, radius, [centre, radius] (float x, float y)
    {
        // Both run from -1 to 1 across the head, so the shading doesn't depend on its size.
        const float dx = (x - centre.x) / radius, dy = (y - centre.y) / radius;
        // A low dome: the normal leans out only a little.
        const float light = lighting (dx * 0.55f, dy * 0.55f, 1.0f, 0.30f, 0.55f, 0.45f, 14.0f);
        return shade (juce::Colour (0xffd8d6d0), light);
    });

    // Two bars a quarter turn apart make the cross.
    for (int arm = 0; arm < 2; ++arm)
    {
        const auto rotation = juce::AffineTransform::rotation (slotAngle + juce::MathConstants<float>::halfPi * static_cast<float> (arm), centre.x, centre.y);
        juce::Path slot;
        slot.addRoundedRectangle (juce::Rectangle<float> (radius * 1.25f, radius * 0.26f).withCentre (centre), 1.0f);
        slot.applyTransform (rotation);
        // A pale copy goes down first, shifted right and down. The dark slot covers all but its
        // lower right edge, which then seems to catch the light from the upper left.
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillPath (slot, juce::AffineTransform::translation (0.6f, 0.9f));
        g.setColour (juce::Colour (0xff1c1b19));
        g.fillPath (slot);
    }
}

/** A black window let into the plate: a lit lower lip, a shaded upper lip and a shadow inside. */
void recessedWindow (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour fill)
{
    // Two pixels larger all round, with a corner radius larger by the same two, so that the rim
    // keeps an even width round the corners.
    juce::Path lip;
    lip.addRoundedRectangle (area.expanded (2.0f), cornerSize + 2.0f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.55f), area.getY() - 2.0f,
                                                      juce::Colours::white.withAlpha (0.55f), area.getBottom() + 2.0f));
    g.fillPath (lip);

    // Filled over the lip, leaving only its rim in view.
    juce::Path hole;
    hole.addRoundedRectangle (area, cornerSize);
    g.setColour (fill);
    g.fillPath (hole);
    innerShadow (g, hole, juce::Colours::black.withAlpha (0.9f), 3.0f, { 2.0f, 3.5f });
}

/** A soft shadow under a knob, in a shallow round well. */
void knobWell (juce::Graphics& g, juce::Point<float> centre, float knobRadius)
{
    // The well reaches 7 pixels beyond the knob and the shadow's shape 2. For a large knob of
    // radius 52 they are 118 and 108 across. The knob itself isn't painted here.
    juce::Path well;
    well.addEllipse (juce::Rectangle<float> (knobRadius * 2 + 14, knobRadius * 2 + 14).withCentre (centre));
    g.setColour (juce::Colours::black.withAlpha (0.05f));
    g.fillPath (well);
    innerShadow (g, well, juce::Colours::black.withAlpha (0.30f), 2.0f, { 1.0f, 2.0f });

    juce::Path knob;
    knob.addEllipse (juce::Rectangle<float> (knobRadius * 2 + 4, knobRadius * 2 + 4).withCentre (centre));
    dropShadow (g, knob, juce::Colours::black.withAlpha (0.45f), 5.0f, { 3.0f, 6.0f });
}

float knobRadiusPixels (tsl::ui::ControlKind kind)
{
    // The toggles are named instead of using a default, which lets compilers warn when a new kind
    // is left out. They have no well and yield 0.
    switch (kind)
    {
        case tsl::ui::ControlKind::largeKnob: return 26.0f * kScale;
        case tsl::ui::ControlKind::smallKnob: return 20.0f * kScale;
        case tsl::ui::ControlKind::selector:  return 23.0f * kScale;
        case tsl::ui::ControlKind::twoWayToggle:
        case tsl::ui::ControlKind::threeWayToggle: break;
    }
    return 0.0f;
}

void knobWells (juce::Graphics& g, layout::Face face)
{
    // Wells follow the table, so a knob added to it for this face gets one without a change here.
    for (const auto& control : tsl::ui::kControlTable)
        if (control.face == face && tsl::ui::isKnob (control.kind))
            knobWell (g, pixels (control.centre), knobRadiusPixels (control.kind));
}

const juce::Colour plateColour (0xff9c978d);
const juce::Colour windowColour (0xff0c0f0e);
} // namespace

juce::Image paintAnalyzerFace()
{
    const auto size = pixels (layout::analyzerFace);
    auto image = brushedMetal (static_cast<int> (size.getWidth()), static_cast<int> (size.getHeight()), plateColour, 0x7e55a100, 0.03f);
    juce::Graphics g (image);

    // Dark rails down both sides, as on a rack unit's ears.
    const float railWidth = 16.0f * kScale;
    // One rail picture serves both sides, so the two carry the same grain.
    auto rails = brushedMetal (static_cast<int> (railWidth), static_cast<int> (size.getHeight()), juce::Colour (0xff3a3936), 0x7e55a101, 0.03f);
    for (const float x : { 0.0f, size.getWidth() - railWidth })
    {
        g.drawImageAt (rails, static_cast<int> (x), 0);
        plateBevel (g, { x, 0.0f, railWidth, size.getHeight() }, 2.0f);
    }

    // Only the plate between the rails gets this bevel; each rail already has its own.
    plateBevel (g, size.withTrimmedLeft (railWidth).withTrimmedRight (railWidth), 2.0f);

    // The angles are drawn in the order of the corners, so adding a screw at the front would turn
    // all the others. The left screws, at x = 8, sit on the middle line of the 16-pixel rail.
    ArtRandom random (0x5c7e75);
    for (const auto corner : { juce::Point<float> (8, 22), { 8, 778 }, { 1272, 22 }, { 1272, 778 } })
        screw (g, image, pixels (layout::Point { corner.x, corner.y }), random.unit() * juce::MathConstants<float>::pi);

    knobWells (g, layout::Face::analyzer);

    // The screen sits in a raised bezel of dark plastic.
    const auto bezel = pixels (layout::screenBezel);
    juce::Path bezelShape;
    bezelShape.addRoundedRectangle (bezel, 6.0f * kScale);
    // The shadow goes first so that the bezel covers its inner part, and the screen's window comes
    // last because it is cut into the bezel.
    dropShadow (g, bezelShape, juce::Colours::black.withAlpha (0.5f), 5.0f, { 2.0f, 5.0f });
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff34383a), bezel.getY(), juce::Colour (0xff1f2224), bezel.getBottom()));
    g.fillPath (bezelShape);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // Moved down by one pixel, so that along the top the light line falls inside the bezel's edge.
    g.strokePath (bezelShape, juce::PathStrokeType (1.5f), juce::AffineTransform::translation (0.0f, 1.0f));
    recessedWindow (g, pixels (layout::screen), layout::screenCornerSize * kScale, windowColour);

    recessedWindow (g, pixels (layout::helpWindow), 3.0f * kScale, windowColour);

    for (int row = 0; row < layout::trackRows; ++row)
        recessedWindow (g, pixels (layout::trackStrip (row)), 2.5f * kScale, windowColour);

    for (const auto& window : layout::choiceWindows)
        recessedWindow (g, pixels (window.bounds), 2.5f * kScale, windowColour);

    recessedWindow (g, pixels (layout::bandReadout), 2.5f * kScale, windowColour);
    recessedWindow (g, pixels (layout::analyzerLinkWindow), 2.5f * kScale, windowColour);
    return image;
}

juce::Image paintTapFace()
{
    const auto size = pixels (layout::tapFace);
    // A seed of its own gives this plate a grain unlike that of the analyzer's plate and rails.
    auto image = brushedMetal (static_cast<int> (size.getWidth()), static_cast<int> (size.getHeight()), plateColour, 0x7e55a102, 0.03f);
    juce::Graphics g (image);
    // There are no rails on this face, so the bevel runs round the whole plate.
    plateBevel (g, size, 2.0f);

    ArtRandom random (0x7a9);
    for (const auto corner : { juce::Point<float> (10, 10), { 550, 10 }, { 10, 240 }, { 550, 240 } })
        screw (g, image, pixels (layout::Point { corner.x, corner.y }), random.unit() * juce::MathConstants<float>::pi);

    knobWells (g, layout::Face::tap);
    recessedWindow (g, pixels (layout::tapName), 3.0f * kScale, windowColour);
    recessedWindow (g, pixels (layout::tapMeter), 2.0f * kScale, windowColour);
    recessedWindow (g, pixels (layout::trimReadout), 2.5f * kScale, windowColour);
    recessedWindow (g, pixels (layout::tapLinkWindow), 2.5f * kScale, windowColour);
    return image;
}

} // namespace art

/*
 * Paints a toggle switch, 112 by 112 pixels, in one of its positions. paintToggle puts down the
 * washer and nut first, then the lever, or its end, over them. Paint reaches the same image in two
 * ways, paths and shadows through the Graphics and per-pixel shading straight into the pixels, so
 * the calls must stay in order from back to front.
 */
#include "Artwork.h"
#include "Raster.h"
#include "Shading.h"

namespace art
{
namespace
{
const juce::Colour chrome (0xffe2e2de);

void paintNut (juce::Graphics& g, juce::Image& image, juce::Point<float> centre)
{
    const float washerRadius = 15.0f * kScale, nutRadius = 11.5f * kScale;

    juce::Path washer;
    washer.addEllipse (juce::Rectangle<float> (washerRadius * 2, washerRadius * 2).withCentre (centre));
    // Drawn before the disc, which then covers its middle and leaves just the offset, blurred rim
    // in view.
    dropShadow (g, washer, juce::Colours::black.withAlpha (0.55f), 2.5f, { 1.5f, 3.0f });
    shadeDisc (image, centre, washerRadius, [=] (float x, float y)
    {
        const float dx = (x - centre.x) / washerRadius, dy = (y - centre.y) / washerRadius;
        // Fine turned rings: the sine runs through 60 / 2π, about 9.5, periods from centre to rim
        // and moves the brightness by at most 0.03.
        const float rings = 0.03f * std::sin (std::hypot (dx, dy) * 60.0f);
        return shade (chrome, lighting (dx * 0.3f, dy * 0.3f, 1.0f, 0.30f, 0.45f, 0.25f, 6.0f) + rings);
    });

    // Six bevelled flats round a flat top, each lit by the way it faces.
    juce::Path top;
    for (int corner = 0; corner < 6; ++corner)
    {
        const float a0 = juce::MathConstants<float>::pi / 3.0f * static_cast<float> (corner);
        const float a1 = a0 + juce::MathConstants<float>::pi / 3.0f;
        const auto outer0 = centre + juce::Point<float> (std::cos (a0), std::sin (a0)) * nutRadius;
        const auto outer1 = centre + juce::Point<float> (std::cos (a1), std::sin (a1)) * nutRadius;
        const auto inner0 = centre + juce::Point<float> (std::cos (a0), std::sin (a0)) * nutRadius * 0.74f;
        const auto inner1 = centre + juce::Point<float> (std::cos (a1), std::sin (a1)) * nutRadius * 0.74f;
        juce::Path flat;
        flat.addQuadrilateral (outer0.x, outer0.y, outer1.x, outer1.y, inner1.x, inner1.y, inner0.x, inner0.y);
        const float mid = (a0 + a1) * 0.5f;
        // The normal leans outwards along mid. The flat at 30 degrees faces away from the light
        // and keeps its ambient 0.25; the opposite one at 210 degrees reaches about 0.84.
        g.setColour (shade (chrome, lighting (std::cos (mid) * 0.9f, std::sin (mid) * 0.9f, 1.0f, 0.25f, 0.55f, 0.5f, 8.0f)));
        g.fillPath (flat);
        // The same colour over the edges hides the hairlines anti-aliasing would leave between
        // neighbouring flats.
        g.strokePath (flat, juce::PathStrokeType (0.6f));

        if (corner == 0)
            top.startNewSubPath (inner0);
        top.lineTo (inner1);
    }
    top.closeSubPath();
    g.setGradientFill (juce::ColourGradient (chrome, centre.x - nutRadius, centre.y - nutRadius,
                                             shade (chrome, 0.55f), centre.x + nutRadius, centre.y + nutRadius, false));
    g.fillPath (top);

    // The bushing the bat comes out of.
    juce::Path bushing;
    bushing.addEllipse (juce::Rectangle<float> (nutRadius * 0.9f, nutRadius * 0.9f).withCentre (centre));
    g.setColour (juce::Colour (0xff1b1b1a));
    g.fillPath (bushing);
    innerShadow (g, bushing, juce::Colours::black, 1.5f, { 0.8f, 1.2f });
}

/** A bat lever from the pivot towards direction (0, ±1): narrow at the pivot, wide at the tip,
    shaded as a cylinder across its width by the fixed light. */
void paintLever (juce::Graphics& g, juce::Point<float> centre, float direction)
{
    const float length = 22.0f * kScale, baseHalf = 2.6f * kScale, tipHalf = 4.6f * kScale;
    juce::Path lever;
    lever.startNewSubPath (centre.x - baseHalf, centre.y);
    lever.lineTo (centre.x - tipHalf, centre.y + direction * (length - tipHalf));
    // JUCE measures arc angles clockwise from the top. Both cases start at the left side, where
    // the line above ended, and finish at the right: upwards from -90 to 90 degrees over the top,
    // downwards from 270 back to 90 through the bottom.
    lever.addCentredArc (centre.x, centre.y + direction * (length - tipHalf), tipHalf, tipHalf, 0.0f,
                         direction < 0 ? -juce::MathConstants<float>::halfPi : juce::MathConstants<float>::halfPi * 3.0f,
                         direction < 0 ? juce::MathConstants<float>::halfPi : juce::MathConstants<float>::halfPi,
                         false);
    lever.lineTo (centre.x + baseHalf, centre.y);
    lever.closeSubPath();

    // Standing out from the plate, the lever throws a long shadow.
    dropShadow (g, lever, juce::Colours::black.withAlpha (0.55f), 3.5f, { 7.0f, 10.0f });

    // Both ends share one y, so the colour depends on x alone. The stops span the tip's width; at
    // the narrower pivot just the part from about 0.22 to 0.78 shows.
    juce::ColourGradient cylinder (shade (chrome, 0.35f), centre.x - tipHalf, 0.0f, shade (chrome, 0.30f), centre.x + tipHalf, 0.0f, false);
    cylinder.addColour (0.28, shade (chrome, 1.0f));
    cylinder.addColour (0.45, shade (chrome, 0.80f));
    cylinder.addColour (0.80, shade (chrome, 0.45f));
    g.setGradientFill (cylinder);
    g.fillPath (lever);

    // The tip is rounded: light on its top, shade on its end.
    const auto tip = juce::Point<float> (centre.x, centre.y + direction * (length - tipHalf));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.5f), tip.x - tipHalf * 0.4f, tip.y - tipHalf * 0.5f,
                                             juce::Colours::transparentWhite, tip.x + tipHalf, tip.y + tipHalf, true));
    g.fillEllipse (juce::Rectangle<float> (tipHalf * 2, tipHalf * 2).withCentre (tip));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (lever, juce::PathStrokeType (0.8f));
}

/** The bat pointing at the viewer: only its rounded end shows. */
void paintLeverEnd (juce::Graphics& g, juce::Image& image, juce::Point<float> centre)
{
    const float radius = 4.8f * kScale;
    juce::Path end;
    end.addEllipse (juce::Rectangle<float> (radius * 2, radius * 2).withCentre (centre));
    dropShadow (g, end, juce::Colours::black.withAlpha (0.6f), 3.0f, { 4.0f, 6.0f });
    shadeDisc (image, centre, radius, [=] (float x, float y)
    {
        const float dx = (x - centre.x) / radius, dy = (y - centre.y) / radius;
        // Height of a unit sphere. Pixels on the soft edge can lie just outside the radius, and
        // without the max their root would be NaN.
        const float nz = std::sqrt (std::max (0.0f, 1.0f - dx * dx - dy * dy));
        return shade (chrome, lighting (dx, dy, nz + 0.05f, 0.2f, 0.6f, 0.9f, 24.0f));
    });
}
} // namespace

// Position 1 shows the bat end-on and 0 points it up; any other value points it down.
juce::Image paintToggle (int position)
{
    juce::Image image (juce::Image::ARGB, 112, 112, true);
    const juce::Point<float> centre (56.0f, 56.0f);
    juce::Graphics g (image);
    paintNut (g, image, centre);

    if (position == 1)
        paintLeverEnd (g, image, centre);
    else
        paintLever (g, centre, position == 0 ? -1.0f : 1.0f);

    return image;
}

} // namespace art

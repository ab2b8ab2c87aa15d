/*
 * Paints a round indicator lamp, lit or unlit, on a transparent image. The layers go from back to
 * front: glow if lit, the bezel's shadow, the chrome bezel, the lens, then the lens's inner shadow
 * and reflection.
 */
#include "Artwork.h"
#include "Raster.h"
#include "Shading.h"

namespace art
{

juce::Image paintLamp (bool on)
{
    // Image size and centre are fixed pixels while the radii follow kScale, so a change of scale
    // has to be matched here.
    juce::Image image (juce::Image::ARGB, 70, 70, true);
    const juce::Point<float> centre (35.0f, 35.0f);
    const float bezelRadius = 11.0f * kScale, lensRadius = 7.0f * kScale;
    juce::Graphics g (image);

    juce::Path lens;
    lens.addEllipse (juce::Rectangle<float> (lensRadius * 2, lensRadius * 2).withCentre (centre));

    if (on)
        glow (g, lens, juce::Colour (0xffff7a1c).withAlpha (0.9f), 8.0f);

    juce::Path bezel;
    bezel.addEllipse (juce::Rectangle<float> (bezelRadius * 2, bezelRadius * 2).withCentre (centre));
    dropShadow (g, bezel, juce::Colours::black.withAlpha (0.6f), 2.0f, { 1.0f, 2.0f });

    // A chrome ring whose slope faces outwards.
    shadeDisc (image, centre, bezelRadius, [=] (float x, float y)
    {
        const float dx = (x - centre.x) / bezelRadius, dy = (y - centre.y) / bezelRadius;
        return shade (juce::Colour (0xffd9d9d6), lighting (dx * 1.4f, dy * 1.4f, 1.0f, 0.22f, 0.55f, 0.9f, 20.0f));
    });

    shadeDisc (image, centre, lensRadius, [=] (float x, float y)
    {
        const float dx = (x - centre.x) / lensRadius, dy = (y - centre.y) / lensRadius;
        const float distance = std::hypot (dx, dy);

        if (on)
        {
            // 1 at the centre and 0.1 at the rim; squared below, the pale core fades to 0.01
            // there.
            const float hot = clamp01 (1.0f - distance * 0.9f);
            return juce::Colour (0xffff7a1c).interpolatedWith (juce::Colour (0xfffff0c8), hot * hot);
        }

        // Unlit, the centre has light 1; the rim has 0.70 at the top and 0.40 at the bottom.
        return shade (juce::Colour (0xff6a2a14), 0.55f + 0.45f * (1.0f - distance) - 0.15f * dy);
    });

    // The lens's rim in shadow, then a reflection of the light on the glass.
    innerShadow (g, lens, juce::Colours::black.withAlpha (on ? 0.35f : 0.7f), 2.0f, { 1.0f, 1.5f });
    g.setColour (juce::Colours::white.withAlpha (on ? 0.55f : 0.45f));
    g.fillEllipse (juce::Rectangle<float> (lensRadius * 0.7f, lensRadius * 0.45f)
                       .withCentre (centre.translated (-lensRadius * 0.35f, -lensRadius * 0.45f)));
    return image;
}

} // namespace art

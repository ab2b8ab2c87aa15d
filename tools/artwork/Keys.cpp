#include "Artwork.h"
#include "Raster.h"
#include "Shading.h"

namespace art
{
namespace
{
struct KeyLook
{
    juce::Colour top, bottom, wall;
    juce::Colour litTop, litBottom, glowColour;
    float cornerSize;
};

/** A key cap seen from a little above: its top, the wall below it, and the
    shadow it throws; pressed, it sinks, its wall and shadow shrink and it darkens. */
juce::Image paintKey (int width, int height, juce::Rectangle<float> cap, const KeyLook& look, KeyState state)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const bool pressed = state == KeyState::down;
    const bool lit = state == KeyState::lit;
    const float sink = pressed ? 2.0f : 0.0f;
    const float wall = pressed ? 1.5f : 4.0f;
    const auto top = cap.translated (0.0f, sink).withTrimmedBottom (wall);

    juce::Path body;
    body.addRoundedRectangle (cap.translated (0.0f, sink), look.cornerSize);

    // The hole in the panel round the key.
    juce::Path hole;
    hole.addRoundedRectangle (cap.expanded (1.5f), look.cornerSize + 1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillPath (hole);

    if (lit)
        glow (g, body, look.glowColour, 8.0f);

    dropShadow (g, body, juce::Colours::black.withAlpha (pressed ? 0.55f : 0.7f), pressed ? 1.5f : 4.0f, { 0.0f, pressed ? 1.0f : 4.0f });
    g.setColour (look.wall.darker (pressed ? 0.3f : 0.0f));
    g.fillPath (body);

    juce::Path face;
    face.addRoundedRectangle (top, look.cornerSize);
    const auto dim = [pressed] (juce::Colour c) { return pressed ? c.darker (0.18f) : c; };
    g.setGradientFill (juce::ColourGradient::vertical (dim (lit ? look.litTop : look.top), top.getY(),
                                                      dim (lit ? look.litBottom : look.bottom), top.getBottom()));
    g.fillPath (face);

    if (lit)
    {
        // The light behind the cap is brightest at its middle.
        g.setGradientFill (juce::ColourGradient (look.litTop.brighter (0.6f).withAlpha (0.55f), top.getCentreX(), top.getCentreY(),
                                                 look.litTop.withAlpha (0.0f), top.getX(), top.getCentreY(), true));
        g.fillPath (face);
    }

    // A slightly dished top: shade under the upper edge, light along the lower.
    innerShadow (g, face, juce::Colours::black.withAlpha (0.22f), 2.0f, { 0.0f, 2.0f });
    g.setColour (juce::Colours::white.withAlpha (pressed ? 0.10f : 0.30f));
    g.fillRect (top.reduced (look.cornerSize, 0.0f).withHeight (1.2f));
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.strokePath (body, juce::PathStrokeType (1.0f));
    return image;
}

juce::Rectangle<float> capInside (int width, int height, float margin)
{
    return juce::Rectangle<float> (static_cast<float> (width), static_cast<float> (height)).reduced (margin * kScale);
}
} // namespace

juce::Image paintSmallKey (KeyState state)
{
    const KeyLook look { juce::Colour (0xff4a4c50), juce::Colour (0xff35373a), juce::Colour (0xff1a1b1d),
                         juce::Colour (0xff4a4c50), juce::Colour (0xff35373a), juce::Colour (0xff000000), 3.0f * kScale };
    return paintKey (152, 84, capInside (152, 84, 8.0f), look, state);
}

juce::Image paintAuditionKey (KeyState state)
{
    const KeyLook look { juce::Colour (0xffe4ddca), juce::Colour (0xffcbc2aa), juce::Colour (0xff8f8672),
                         juce::Colour (0xffffc27e), juce::Colour (0xfff38a36), juce::Colour (0xffff8a2a), 4.0f * kScale };
    return paintKey (224, 120, capInside (224, 120, 8.0f), look, state);
}

juce::Image paintTrackKey (juce::Colour colour, KeyState state)
{
    // Unlit, the tinted plastic shows little of its colour; lit from behind, all of it.
    const auto unlit = colour.interpolatedWith (juce::Colour (0xff2a2b2d), 0.62f);
    const KeyLook look { unlit.brighter (0.15f), unlit.darker (0.2f), unlit.darker (0.8f),
                         colour.brighter (0.35f), colour.darker (0.05f), colour, 3.0f * kScale };
    const juce::Rectangle<float> cap (8.0f * kScale, 7.0f * kScale, 30.0f * kScale, 26.0f * kScale);
    return paintKey (92, 80, cap, look, state);
}

} // namespace art

/*
 * Draws letter-spaced text, measures text, places images and outlines the focused control; nothing
 * is kept between calls, and the text and image helpers put the context back as they found it,
 * while the focus outline leaves its colour set.
 */
#include "ui/PanelDrawing.h"

#include "ui/Palette.h"

namespace tsl::ui
{

void drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, float tracking)
{
    const auto font = g.getCurrentFont();
    // Tracking adds to the kerning the font already has: 0.02 drawn with 0.08 gives 0.10.
    g.setFont (font.withExtraKerningFactor (font.getExtraKerningFactor() + tracking));
    g.drawText (text, area, justification, false);
    g.setFont (font);
}

float measureTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Rectangle<float> extent;
    bool any = false;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto box = glyphs.getGlyph (i).getBounds();

        if (box.getWidth() > 0.0f && box.getHeight() > 0.0f)
        {
            // The first box replaces the empty start value, since a union with that would pull in
            // the origin: boxes from 3 to 10 and 12 to 20 measure 17, not 20.
            extent = any ? extent.getUnion (box) : box;
            any = true;
        }
    }

    return any ? extent.getWidth() : 0.0f;
}

void drawImageFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (! image.isValid())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

void drawImageCentred (juce::Graphics& g, const juce::Image& image, juce::Point<float> centre, float opacity)
{
    if (! image.isValid() || opacity <= 0.0f)
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (juce::jmin (opacity, 1.0f));
    // A 200 by 80 pixel image covers 100 by 40 logical pixels, so at display scale 2 its pixels
    // map one to one.
    const juce::Rectangle<float> area (static_cast<float> (image.getWidth()) * 0.5f, static_cast<float> (image.getHeight()) * 0.5f);
    g.drawImage (image, area.withCentre (centre), juce::RectanglePlacement::stretchToFit);
}

void drawFocusOutline (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    g.setColour (palette::glowOrange);
    // The stroke is centred on its path, so the half-pixel inset keeps the whole line inside the
    // bounds.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 2.0f, 1.0f);
}

} // namespace tsl::ui

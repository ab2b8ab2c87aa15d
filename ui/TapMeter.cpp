/*
 * Draws a horizontal level bar over a dark track with scale marks. setLevel stores the level and
 * colour and asks for a repaint; paint works from those stored values alone.
 */
#include "ui/TapMeter.h"

#include "ui/Palette.h"

#include <cmath>

namespace tsl::ui
{

TapMeter::TapMeter() : colour (palette::lcdInk)
{
    setInterceptsMouseClicks (false, false);
}

void TapMeter::setLevel (float levelDbToShow, juce::Colour colourToUse)
{
    // Compares with the last level accepted, so slow drift adds up: from -20.0, a level of -20.15
    // is ignored and -20.25 is drawn.
    if (std::abs (levelDbToShow - levelDb) > 0.2f || colourToUse != colour)
    {
        levelDb = levelDbToShow;
        colour = colourToUse;
        repaint();
    }
}

void TapMeter::paint (juce::Graphics& g)
{
    const float width = static_cast<float> (std::max (getWidth() - 10, 0)), height = static_cast<float> (std::max (getHeight() - 10, 0));
    g.setColour (palette::graphite);
    g.fillRect (juce::Rectangle<float> (5.0f, 5.0f, width, height));

    g.setColour (palette::soot);
    for (const float level : { -48.0f, -36.0f, -24.0f, -12.0f })
        g.fillRect (juce::Rectangle<float> (5.0f + (level + 60.0f) * width / 60.0f, 5.0f, 1.0f, height));

    // Linear in decibels: -30 dB fills half the width, and levels outside the scale are clamped.
    const float bar = width * juce::jlimit (0.0f, 1.0f, (levelDb + 60.0f) / 60.0f);

    if (bar > 0.5f)
    {
        g.setColour (levelDb > -0.5f ? palette::signalRed : colour);
        g.fillRect (juce::Rectangle<float> (5.0f, 5.0f, bar, height));
    }
}

} // namespace tsl::ui

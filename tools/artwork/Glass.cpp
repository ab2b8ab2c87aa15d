/*
 * Paints a translucent layer the size of the layout's screen box: two slanted reflections, then
 * shade round the edges, then a thin light line near the bottom. It takes its size and corner
 * radius from the same layout values as the screen window in paintAnalyzerFace, so the two
 * outlines agree.
 */
#include "Artwork.h"
#include "Raster.h"

#include "ui/PanelLayout.h"

namespace art
{

juce::Image paintScreenGlass()
{
    namespace layout = tsl::ui::layout;
    const float width = layout::screen.w * kScale, height = layout::screen.h * kScale;
    // Starts fully transparent, and what goes on it is translucent, so a picture underneath can
    // show through.
    juce::Image image (juce::Image::ARGB, static_cast<int> (width), static_cast<int> (height), true);
    juce::Graphics g (image);
    juce::Path pane;
    pane.addRoundedRectangle (0.0f, 0.0f, width, height, layout::screenCornerSize * kScale);
    // Keeps the reflections, which start at the square corners, inside the rounded pane.
    g.reduceClipRegion (pane);

    // A broad, faint reflection falling from the upper left, and a narrower band beside it.
    juce::Path sheen;
    sheen.addQuadrilateral (0.0f, 0.0f, width * 0.46f, 0.0f, width * 0.22f, height, 0.0f, height);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.075f), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha (0.0f), width * 0.34f, height * 0.75f, false));
    g.fillPath (sheen);

    juce::Path band;
    band.addQuadrilateral (width * 0.50f, 0.0f, width * 0.56f, 0.0f, width * 0.33f, height, width * 0.27f, height);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.035f), 0.0f,
                                                      juce::Colours::white.withAlpha (0.0f), height * 0.8f));
    g.fillPath (band);

    // The glass sits behind the bezel's edge: shade all round, deeper under the top.
    innerShadow (g, pane, juce::Colours::black.withAlpha (0.55f), 10.0f, { 0.0f, 5.0f });
    innerShadow (g, pane, juce::Colours::black.withAlpha (0.30f), 18.0f, {});
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    // One pixel high, and 16 pixels short of each side to stay off the corners.
    g.fillRect (juce::Rectangle<float> (16.0f, height - 3.0f, width - 32.0f, 1.0f));
    return image;
}

} // namespace art

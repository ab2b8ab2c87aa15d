/*
 * Draws the help readout in two columns from three stored strings: setText replaces them and asks
 * for a repaint, and paint lays them out from the current size.
 */
#include "ui/HelpWindow.h"

#include "ui/PanelDrawing.h"
#include "ui/PanelFonts.h"
#include "ui/Palette.h"

namespace tsl::ui
{

HelpWindow::HelpWindow()
{
    setInterceptsMouseClicks (false, false);
}

void HelpWindow::setText (const juce::String& newTitle, const juce::String& newSubtitle, const juce::String& newBody)
{
    if (newTitle == title && newSubtitle == subtitle && newBody == body)
        return;

    title = newTitle;
    subtitle = newSubtitle;
    body = newBody;
    repaint();
}

void HelpWindow::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth()), height = static_cast<float> (getHeight());
    // Ten pixels stay free at each side and four above and below; the clamps keep a tiny window
    // from giving negative sizes. At 400 by 44 the text area is 380 by 36: the title gets 128 by
    // 17, the subtitle 16 below it, and the body runs from x 138 to 390.
    const float textWidth = juce::jmax (width - 20.0f, 0.0f);
    const float titleWidth = juce::jmin (textWidth, 128.0f);
    const float textHeight = juce::jmax (height - 8.0f, 0.0f);
    const float titleHeight = juce::jmin (textHeight, 17.0f);

    g.setColour (palette::lcdInk);
    g.setFont (makePanelFont ("Bold", 11.6f));
    drawTrackedText (g, title, { 10.0f, 4.0f, titleWidth, titleHeight }, juce::Justification::centredLeft, 0.06f);

    g.setColour (palette::glowOrange);
    g.setFont (makeMonoFont (10.6f));
    g.drawText (subtitle, juce::Rectangle<float> (10.0f, titleHeight + 4.0f, titleWidth, juce::jmin (textHeight - titleHeight, 16.0f)), juce::Justification::centredLeft, false);

    g.setColour (palette::lcdInk.withAlpha (static_cast<juce::uint8> (219)));
    g.setFont (makePanelFont ("Medium", 11.0f));
    g.drawFittedText (body, juce::roundToInt (titleWidth + 10.0f), 4, juce::roundToInt (textWidth - titleWidth), juce::roundToInt (textHeight),
                      juce::Justification::centredLeft, 3, 1.0f);
}

} // namespace tsl::ui

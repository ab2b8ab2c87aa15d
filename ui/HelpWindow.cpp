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
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const float d = juce::jmax (w - 20.0f, 0.0f);
    const float e = juce::jmin (d, 128.0f);
    const float f = juce::jmax (h - 8.0f, 0.0f);
    const float t = juce::jmin (f, 17.0f);

    g.setColour (palette::lcdInk);
    g.setFont (makePanelFont ("Bold", 11.6f));
    drawTrackedText (g, title, { 10.0f, 4.0f, e, t }, juce::Justification::centredLeft, 0.06f);

    g.setColour (palette::glowOrange);
    g.setFont (makeMonoFont (10.6f));
    g.drawText (subtitle, juce::Rectangle<float> (10.0f, t + 4.0f, e, juce::jmin (f - t, 16.0f)), juce::Justification::centredLeft, false);

    g.setColour (palette::lcdInk.withAlpha (static_cast<juce::uint8> (219)));
    g.setFont (makePanelFont ("Medium", 11.0f));
    g.drawFittedText (body, juce::roundToInt (e + 10.0f), 4, juce::roundToInt (d - e), juce::roundToInt (f),
                      juce::Justification::centredLeft, 3, 1.0f);
}

} // namespace tsl::ui

/*
 * Shows one line of text in the colour last given to setText, repainting only on a change.
 */
#include "ui/LcdText.h"

#include "ui/PanelFonts.h"

namespace tsl::ui
{

LcdText::LcdText()
{
    setInterceptsMouseClicks (false, false);
}

void LcdText::setText (const juce::String& newText, juce::Colour newColour)
{
    if (newText == text && newColour == colour)
        return;

    text = newText;
    colour = newColour;
    repaint();
}

void LcdText::paint (juce::Graphics& g)
{
    g.setFont (monospaced ? makeMonoFont (fontHeight) : makePanelFont ("Medium", fontHeight));
    g.setColour (colour);
    // Seven pixels stay free at each side, so 100 wide leaves 86 for text; below 14 the width is
    // held at zero.
    g.drawText (text, juce::Rectangle<float> (7.0f, 0.0f, static_cast<float> (juce::jmax (getWidth() - 14, 0)), static_cast<float> (getHeight())),
                justification, true);
}

} // namespace tsl::ui

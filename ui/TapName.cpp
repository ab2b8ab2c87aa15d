#include "ui/TapName.h"

#include "ui/PanelFonts.h"
#include "ui/Palette.h"

namespace tsl::ui
{

void TapName::setText (const juce::String& newText)
{
    if (newText != text)
    {
        text = newText;
        repaint();
    }
}

void TapName::paint (juce::Graphics& g)
{
    g.setColour (palette::lcdInk);
    g.setFont (makePanelFont ("Bold", 15.0f));
    g.drawText (text, juce::Rectangle<float> (9.0f, 0.0f, static_cast<float> (std::max (getWidth() - 18, 0)), static_cast<float> (getHeight())),
                juce::Justification::centredLeft, true);
}

void TapName::mouseDown (const juce::MouseEvent&)
{
    if (onPress)
        onPress();
}

void TapName::mouseEnter (const juce::MouseEvent&)
{
    if (onEnter)
        onEnter();
}

void TapName::mouseExit (const juce::MouseEvent&)
{
    if (onExit)
        onExit();
}

} // namespace tsl::ui

#pragma once

#include "ui/PanelLookAndFeel.h"
#include "ui/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tsl::ui
{

/** One line of text in an LCD window, cut with an ellipsis when too long. [message thread] */
class LcdText : public juce::Component
{
public:
    LcdText();

    /** Repaints only when the text or the colour changes. */
    void setText (const juce::String& newText, juce::Colour newColour);
    const juce::String& getText() const noexcept { return text; }
    juce::Colour getColour() const noexcept { return colour; }

    void paint (juce::Graphics&) override;

    float fontHeight = 11.6f;
    bool monospaced = false;
    juce::Justification justification = juce::Justification::centredLeft;

private:
    juce::SharedResourcePointer<PanelLookAndFeel> look;
    juce::String text;
    juce::Colour colour = palette::lcdInk;
};

} // namespace tsl::ui

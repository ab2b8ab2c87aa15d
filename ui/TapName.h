#pragma once

#include "ui/PanelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tsl::ui
{

/** The tap's name in its LCD window; a click, Space or Return starts editing it. [message thread] */
class TapName : public juce::Component
{
public:
    TapName();

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    std::function<void()> onPress;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::SharedResourcePointer<PanelLookAndFeel> look;
    juce::String text;
};

} // namespace tsl::ui

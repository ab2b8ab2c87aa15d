#pragma once

#include "ui/PanelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tsl::ui
{

/**
    A push key with a printed legend, drawn from its up, down and (where the
    set has one) lit images. It acts on press; latching is its owner's.

    [message thread]
*/
class Key : public juce::Component
{
public:
    Key (const juce::String& imageBase, const juce::String& label, juce::Colour labelColour);

    /** Loads the images named imageBase + "_up", "_down" and, if it exists, "_lit". */
    void setImageBase (const juce::String& base);
    const juce::String& getImageBase() const noexcept { return imageBase; }

    void setLit (bool on);
    bool isLit() const noexcept { return lit; }
    bool isPressed() const noexcept { return pressed; }
    bool hasLitImage() const noexcept { return litImage.isValid(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::String label;
    float labelHeight = 9.4f;
    juce::Colour labelColour;

    std::function<void (const juce::MouseEvent&)> onPress;
    std::function<void (const juce::MouseEvent&)> onRelease;
    std::function<void()> onEnter;
    std::function<void()> onExit;

private:
    void loadImages (const juce::String& base);

    juce::SharedResourcePointer<PanelLookAndFeel> look;
    juce::String imageBase;
    juce::Image upImage, downImage, litImage;
    bool pressed = false;
    bool lit = false;
};

} // namespace tsl::ui

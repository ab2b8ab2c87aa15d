#pragma once

#include "ui/HelpUnderMouse.h"
#include "ui/PanelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tsl::ui
{

/**
    A push key with a printed legend, drawn from its up, down and (where the
    set has one) lit images; lit without a lit image, it is drawn down. It acts on press; latching is its owner's.
    Space and Return, or a screen reader's press, press it once: through
    onKeyPress where the owner set one, else as a click.

    [message thread]
*/
class Key : public HelpSource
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

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    juce::String label;
    float labelHeight = 9.4f;
    juce::Colour labelColour;

    std::function<void (juce::ModifierKeys)> onPress;
    std::function<void()> onRelease;
    std::function<void()> onKeyPress;

    /** What a screen reader calls it and says of its state; by default its legend and nothing. */
    std::function<juce::String()> accessibleTitle;
    std::function<juce::String()> accessibleState;
    /** How far the shadow in its images reaches beyond the cap, which the focus outline follows. */
    float shadowMargin = 0.0f;

    /** A press from the keyboard or a screen reader. */
    void pressOnce();

    bool keyPressed (const juce::KeyPress&) override;
    void paintOverChildren (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void loadImages (const juce::String& base);

    juce::SharedResourcePointer<PanelLookAndFeel> look;
    juce::String imageBase;
    juce::Image upImage, downImage, litImage;
    bool pressed = false;
    bool lit = false;
};

} // namespace tsl::ui

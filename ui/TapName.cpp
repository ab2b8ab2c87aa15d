/*
 * Shows a name that acts as a button. Mouse, keyboard and screen reader all end in the same
 * onPress callback, and the component itself never edits the text; the owner hands a new name back
 * through setText. Focus changes repaint because paint draws the outline from the current focus
 * state.
 */
#include "ui/TapName.h"

#include "ui/PanelDrawing.h"

#include "ui/PanelFonts.h"
#include "ui/Palette.h"

namespace tsl::ui
{
namespace
{
// Lets a screen reader read the name as the button's value. It is read-only, since editing starts
// through the press action. It reads the component when asked, so it holds no copy that could go
// stale.
class NameText : public juce::AccessibilityTextValueInterface
{
public:
    explicit NameText (TapName& n) : name (n) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return name.getText(); }
    void setValueAsString (const juce::String&) override {}

private:
    TapName& name;
};
} // namespace

TapName::TapName()
{
    setWantsKeyboardFocus (true);
    setTitle ("NAME");
}

bool TapName::keyPressed (const juce::KeyPress& key)
{
    // Only the key code is compared, so held modifiers make no difference. Other keys return false
    // and stay available to the parent.
    if (key.getKeyCode() != juce::KeyPress::spaceKey && key.getKeyCode() != juce::KeyPress::returnKey)
        return false;

    if (onPress)
        onPress();

    // The key counts as used even when no onPress is set.
    return true;
}

void TapName::focusGained (FocusChangeType)
{
    repaint();
}

void TapName::focusLost (FocusChangeType)
{
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> TapName::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::button,
                                                         juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { if (onPress) onPress(); }),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<NameText> (*this) });
}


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
    // Leaves 9 pixels free on either side; a name too long for the rest ends in an ellipsis.
    g.drawText (text, juce::Rectangle<float> (9.0f, 0.0f, static_cast<float> (std::max (getWidth() - 18, 0)), static_cast<float> (getHeight())),
                juce::Justification::centredLeft, true);

    if (hasKeyboardFocus (false))
        drawFocusOutline (g, getLocalBounds().toFloat());
}

void TapName::mouseDown (const juce::MouseEvent&)
{
    if (onPress)
        onPress();
}

} // namespace tsl::ui

/*
 * Implements the push key: its images, its mouse and keyboard handling, and what it tells screen
 * readers. The mouse sends onPress and onRelease separately, while Space, Return and a screen
 * reader's press all go through pressOnce. The key changes only its pressed state by itself; lit
 * is set from outside, and paint chooses the image from both.
 */
#include "ui/Key.h"

#include "ui/HelpTexts.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelFonts.h"
#include "ui/PanelImages.h"

namespace tsl::ui
{
namespace
{
// Read-only state text for screen readers, asked of the owner's callback each time so that it is
// current.
class KeyState : public juce::AccessibilityTextValueInterface
{
public:
    explicit KeyState (Key& k) : key (k) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return key.accessibleState ? key.accessibleState() : juce::String(); }
    void setValueAsString (const juce::String&) override {}

private:
    Key& key;
};

class KeyAccessibility : public juce::AccessibilityHandler
{
public:
    explicit KeyAccessibility (Key& k)
        : juce::AccessibilityHandler (k, juce::AccessibilityRole::button,
                                      juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&k] { k.pressOnce(); }),
                                      { std::make_unique<KeyState> (k) }),
          key (k)
    {
    }

    juce::String getTitle() const override { return key.accessibleTitle ? key.accessibleTitle() : key.label; }
    juce::String getHelp() const override { return helpTextFor (helpKeyOf (key)); }

private:
    Key& key;
};
} // namespace

Key::Key (const juce::String& base, const juce::String& legend, juce::Colour legendColour)
    : label (legend), labelColour (legendColour)
{
    loadImages (base);
    setWantsKeyboardFocus (true);
}

void Key::setImageBase (const juce::String& base)
{
    if (base != imageBase)
    {
        loadImages (base);
        repaint();
    }
}

void Key::loadImages (const juce::String& base)
{
    imageBase = base;
    upImage = loadPanelImage (base + "_up");
    downImage = loadPanelImage (base + "_down");
    // Without a lit image this stays invalid, which paint takes as the sign to show a lit key held
    // down.
    litImage = panelImageExists (base + "_lit") ? loadPanelImage (base + "_lit") : juce::Image();
}

void Key::setLit (bool on)
{
    // Panel sets this on every refresh, so an unchanged state must not cause a repaint.
    if (lit != on)
    {
        lit = on;
        repaint();
    }
}

void Key::paint (juce::Graphics& g)
{
    // A lit key of a set without a lit image stays down, latched.
    const auto down = pressed || (lit && ! litImage.isValid());
    const auto& image = down ? downImage : (lit ? litImage : upImage);
    drawImageFitted (g, image, getLocalBounds().toFloat());

    if (label.isNotEmpty())
    {
        g.setColour (labelColour.withAlpha (static_cast<juce::uint8> (230)));
        g.setFont (makePanelFont ("Bold", labelHeight));
        // The legend moves one unit down with the cap, from -0.5 to 0.5.
        drawTrackedText (g, label, getLocalBounds().toFloat().translated (0.0f, down ? 0.5f : -0.5f),
                         juce::Justification::centred, 0.08f);
    }
}

void Key::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    repaint();

    if (onPress)
        onPress (e.mods);
}

void Key::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();

    if (onRelease)
        onRelease();
}

// onKeyPress replaces the click entirely. The audition key needs that: a plain press followed at
// once by its release would start and end the audition in the same call.
void Key::pressOnce()
{
    if (onKeyPress)
    {
        onKeyPress();
        return;
    }

    if (onPress)
        onPress (juce::ModifierKeys::getCurrentModifiers());

    if (onRelease)
        onRelease();
}

bool Key::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other keys, such as shortcuts, travel on to the parent components.
    if (key.getKeyCode() != juce::KeyPress::spaceKey && key.getKeyCode() != juce::KeyPress::returnKey)
        return false;

    pressOnce();
    return true;
}

void Key::paintOverChildren (juce::Graphics& g)
{
    if (hasKeyboardFocus (false))
        drawFocusOutline (g, getLocalBounds().toFloat().reduced (shadowMargin));
}

std::unique_ptr<juce::AccessibilityHandler> Key::createAccessibilityHandler()
{
    return std::make_unique<KeyAccessibility> (*this);
}

} // namespace tsl::ui

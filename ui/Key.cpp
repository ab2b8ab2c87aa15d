#include "ui/Key.h"

#include "ui/PanelDrawing.h"
#include "ui/PanelFonts.h"
#include "ui/PanelImages.h"

namespace tsl::ui
{

Key::Key (const juce::String& base, const juce::String& legend, juce::Colour legendColour)
    : label (legend), labelColour (legendColour)
{
    loadImages (base);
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
    litImage = panelImageExists (base + "_lit") ? loadPanelImage (base + "_lit") : juce::Image();
}

void Key::setLit (bool on)
{
    if (lit != on)
    {
        lit = on;
        repaint();
    }
}

void Key::paint (juce::Graphics& g)
{
    const auto& image = pressed ? downImage : (lit && litImage.isValid() ? litImage : upImage);
    drawImageFitted (g, image, getLocalBounds().toFloat());

    if (label.isNotEmpty())
    {
        g.setColour (labelColour.withAlpha (static_cast<juce::uint8> (230)));
        g.setFont (makePanelFont ("Bold", labelHeight));
        drawTrackedText (g, label, getLocalBounds().toFloat().translated (0.0f, pressed ? 0.5f : -0.5f),
                         juce::Justification::centred, 0.08f);
    }
}

void Key::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    repaint();

    if (onPress)
        onPress (e);
}

void Key::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();

    if (onRelease)
        onRelease (e);
}

void Key::mouseEnter (const juce::MouseEvent&)
{
    if (onEnter)
        onEnter();
}

void Key::mouseExit (const juce::MouseEvent&)
{
    if (onExit)
        onExit();
}

} // namespace tsl::ui

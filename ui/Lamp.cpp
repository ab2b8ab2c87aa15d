/*
 * Draws a lamp by laying the lit image over the dark one at an opacity equal to its level, and
 * tells screen readers "lit" above a level of 0.5.
 */
#include "ui/Lamp.h"

#include "ui/PanelDrawing.h"
#include "ui/PanelImages.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
class LampState : public juce::AccessibilityTextValueInterface
{
public:
    explicit LampState (Lamp& lampToRead) : lamp (lampToRead) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return lamp.getLevel() > 0.5f ? "lit" : "dark"; }
    void setValueAsString (const juce::String&) override {}

private:
    Lamp& lamp;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> Lamp::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<LampState> (*this) });
}


Lamp::Lamp()
    : onImage (loadPanelImage ("lamp_on")), offImage (loadPanelImage ("lamp_off"))
{
    setInterceptsMouseClicks (false, false);
}

void Lamp::setLevel (float x)
{
    x = juce::jlimit (0.0f, 1.0f, x);

    // The comparison is with the last level accepted, so slow drift adds up: from 0.50, 0.51 is
    // ignored and 0.53 is taken. The second test lets 0.015 fall to 0, which would otherwise leave
    // a faint glow.
    if (std::abs (x - level) > 0.02f || (x == 0.0f && level != 0.0f))
    {
        level = x;
        repaint();
    }
}

void Lamp::setCentre (int x, int y)
{
    // An image 40 wide gives a side of 21, placed from x - 10.
    const int side = onImage.getWidth() / 2 + 1;
    setBounds (x - side / 2, y - side / 2, side, side);
}

void Lamp::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    drawImageCentred (g, offImage, centre, 1.0f);
    drawImageCentred (g, onImage, centre, level);
}

} // namespace tsl::ui

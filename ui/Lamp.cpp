#include "ui/Lamp.h"

#include "ui/PanelDrawing.h"
#include "ui/PanelImages.h"

#include <cmath>

namespace tsl::ui
{

Lamp::Lamp()
    : onImage (loadPanelImage ("lamp_on")), offImage (loadPanelImage ("lamp_off"))
{
    setInterceptsMouseClicks (false, false);
}

void Lamp::setLevel (float x)
{
    x = juce::jlimit (0.0f, 1.0f, x);

    if (std::abs (x - level) > 0.02f || (x == 0.0f && level != 0.0f))
    {
        level = x;
        repaint();
    }
}

void Lamp::setCentre (int x, int y)
{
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

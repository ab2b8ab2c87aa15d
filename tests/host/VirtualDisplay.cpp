/*
 * Finds the primary display's scale factor and averages the brightness of a captured screen area.
 */
#include "VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

double VirtualDisplay::scale()
{
    const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return primary != nullptr ? primary->scale : 1.0;
}

double VirtualDisplay::meanBrightness (juce::Rectangle<int> screenArea) const
{
    const auto pixels = capture (screenArea);

    // A failed capture gives -1, below any real mean, so a check such as "brighter than 60" fails.
    if (! pixels.isValid())
        return -1.0;

    const juce::Image::BitmapData data (pixels, juce::Image::BitmapData::readOnly);
    double sum = 0.0;

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto c = data.getPixelColour (x, y);
            // A pixel of (30, 60, 90) adds 60.
            sum += (c.getRed() + c.getGreen() + c.getBlue()) / 3.0;
        }

    return sum / static_cast<double> (data.width * data.height);
}

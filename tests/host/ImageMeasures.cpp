/*
 * Reduces rendered pictures to numbers that tests can compare: an overall difference, the extent
 * of text and a local colour, with a resampler to bring pictures to a common size. The functions
 * share no state, and areas or points reaching past an image's edge are clipped.
 */
#include "ImageMeasures.h"

#include <cmath>

namespace hosttest
{

double meanDifference (const juce::Image& a, const juce::Image& b)
{
    // 255 is the largest mean possible, so pictures that cannot be compared look as different as
    // can be.
    if (! a.isValid() || a.getBounds() != b.getBounds())
        return 255.0;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    double sum = 0.0;

    for (int y = 0; y < da.height; ++y)
        for (int x = 0; x < da.width; ++x)
        {
            const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
        }

    // Averages over channels as well as pixels: in a 2 by 1 image, one red channel off by 30 gives
    // 30 / 6 = 5.
    return sum / (3.0 * da.width * da.height);
}

juce::Image resampled (const juce::Image& image, int width, int height)
{
    juce::Image result (juce::Image::RGB, width, height, true);
    juce::Graphics g (result);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, result.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    return result;
}

juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> area,
                             const std::function<bool (juce::Colour)>& isInk)
{
    // The columns returned count from the left edge of this clipped area, not from the image's.
    area = area.getIntersection (image.getBounds());
    int first = -1, last = -1;

    for (int x = 0; x < area.getWidth(); ++x)
        for (int y = 0; y < area.getHeight(); ++y)
            if (isInk (image.getPixelAt (area.getX() + x, area.getY() + y)))
            {
                if (first < 0)
                    first = x;

                last = x;
                // One ink pixel is enough for a column.
                break;
            }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

juce::Colour colourAround (const juce::Image& image, juce::Point<int> point)
{
    int r = 0, g = 0, b = 0, n = 0;

    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.getBounds().contains (point.x + dx, point.y + dy))
            {
                const auto c = image.getPixelAt (point.x + dx, point.y + dy);
                r += c.getRed();
                g += c.getGreen();
                b += c.getBlue();
                ++n;
            }

    // Also keeps the division below from dividing by zero; the result is then transparent black.
    if (n == 0)
        return {};

    return juce::Colour (static_cast<juce::uint8> (r / n), static_cast<juce::uint8> (g / n), static_cast<juce::uint8> (b / n));
}

} // namespace hosttest

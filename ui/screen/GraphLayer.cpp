#include "ui/screen/GraphLayer.h"

#include <cstring>

namespace tsl::ui
{

namespace
{
// Comfortably more than the largest description: a header, the band layout,
// the own curve, 28 pairs' grades and heights and 8 curves at 241 bands.
constexpr size_t kReservedWords = 24576;
} // namespace

GraphLayer::GraphLayer()
{
    description.reserve (kReservedWords);
    kept.reserve (kReservedWords);
}

void GraphLayer::describe (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    description.push_back (bits);
}

bool GraphLayer::describesSameAsBefore()
{
    if (description == kept)
    {
        ++repeated;
        return true;
    }

    description.swap (kept);
    repeated = 0;
    pixelsValid = false;
    return false;
}

juce::Image& GraphLayer::pixelsToDraw (int width, int height)
{
    if (image.getWidth() != width || image.getHeight() != height)
        image = juce::Image (juce::Image::RGB, width, height, false);

    pixelsValid = true;
    return image;
}

} // namespace tsl::ui

/*
 * Finds embedded images by short name; loading decodes them through the image cache, while the
 * existence check stops at the lookup.
 */
#include "ui/PanelImages.h"

#include "BinaryData.h"

namespace tsl::ui
{
namespace
{
const char* resourceFor (const juce::String& shortName, int& size)
{
    size = 0;
    // The resource name is the short name plus a suffix: "face" is looked up as "face_png".
    return BinaryData::getNamedResource ((shortName + "_png").toRawUTF8(), size);
}
} // namespace

juce::Image loadPanelImage (const juce::String& shortName)
{
    int size = 0;

    if (const auto* data = resourceFor (shortName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}

bool panelImageExists (const juce::String& shortName)
{
    int size = 0;
    return resourceFor (shortName, size) != nullptr && size > 0;
}

} // namespace tsl::ui

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tsl::ui
{

/** [message thread] The embedded image of that short name ("face", "trackkey_blue_lit"),
    decoded once and shared through the image cache; a null image for any other name. */
juce::Image loadPanelImage (const juce::String& shortName);

/** [message thread] Whether an image of that short name is embedded; decodes nothing. */
bool panelImageExists (const juce::String& shortName);

} // namespace tsl::ui

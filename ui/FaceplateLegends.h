#pragma once

#include "ui/PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace tsl::ui
{

/** Everything printed on a face (name, model line, section frames, scales,
    position labels, legends), drawn once into a transparent layer of the
    face image's pixel size, to lie over the blank faceplate. [message thread] */
juce::Image generateLegendOverlay (layout::Face face);

} // namespace tsl::ui

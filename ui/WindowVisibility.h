#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tsl::ui
{

/** Whether anyone can see a component: it is showing and has a size, and the
    platform says its native window is on screen, which takes in every window
    around it. A host that hides its plug-in window without closing the editor
    (unmapping or minimising its own window) leaves JUCE's flags untouched, so
    they alone cannot tell. A component on no window is not on screen.

    [message thread] */
bool isOnScreen (const juce::Component& component);

/** The part of isOnScreen that asks JUCE alone, which costs nothing; the platform is asked
    by isOnScreen, at a round trip to the window system or two. [message thread] */
bool isShownByJuce (const juce::Component& component);

} // namespace tsl::ui

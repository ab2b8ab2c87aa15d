#pragma once

#include <juce_core/juce_core.h>

namespace tsl::ui
{

/** What the help readout says about a control or key, by its key ("sens", "aud", "strip"); empty for an unknown key. */
juce::String helpTextFor (const juce::String& key);

/** The help readout when the mouse is over nothing that explains itself. */
struct DefaultHelp
{
    static constexpr const char* title = "TESSALOOM";
    static constexpr const char* subtitle = "masking analyzer";
    static constexpr const char* body = "Point at any control to see what it does. Nothing here changes your audio except AUDITION, and only while it is held.";
};

} // namespace tsl::ui

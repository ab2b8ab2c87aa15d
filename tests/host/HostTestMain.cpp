#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

int main (int argc, char** argv)
{
   #if JUCE_LINUX || JUCE_BSD
    // Everything here is drawn offscreen: a desktop that happens to be running (its
    // screens, their scale) must not change what the tests measure.
    unsetenv ("DISPLAY");
    unsetenv ("WAYLAND_DISPLAY");
   #endif

    // VST3 hosting runs on the message thread, which is this one.
    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

#if JUCE_LINUX || JUCE_BSD
    #include <unistd.h>
#endif

int main (int argc, char** argv)
{
   #if JUCE_LINUX || JUCE_BSD
    // Everything here is drawn offscreen: a desktop that happens to be running (its
    // screens, their scale) must not change what the tests measure.
    unsetenv ("DISPLAY");
    unsetenv ("WAYLAND_DISPLAY");
    // Link groups of this run of its own, so that tests run side by side (and a user's own
    // set-up on the same machine) never meet; the test's peer processes inherit it.
    setenv ("TESSALOOM_LINK_SCOPE", juce::String::toHexString (static_cast<int> (getpid())).toRawUTF8(), 0);
   #endif

    // Processors start timers and threads: JUCE's message machinery must exist.
    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
   #if JUCE_LINUX || JUCE_BSD
    // Everything here is drawn offscreen: a desktop that happens to be running (its
    // screens, their scale) must not change what the tests measure.
    unsetenv ("DISPLAY");
    unsetenv ("WAYLAND_DISPLAY");
   #endif

    // Link groups of this run of its own, so that runs side by side never meet; the process
    // it starts for a test inherits it.
    if (std::getenv ("TESSALOOM_LINK_SCOPE") == nullptr)
    {
        const std::string scope = juce::String::toHexString (juce::Random::getSystemRandom().nextInt (0xffffff)).toStdString();
       #if JUCE_WINDOWS
        _putenv_s ("TESSALOOM_LINK_SCOPE", scope.c_str());
       #else
        setenv ("TESSALOOM_LINK_SCOPE", scope.c_str(), 0);
       #endif
    }

    // VST3 hosting runs on the message thread, which is this one.
    const juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

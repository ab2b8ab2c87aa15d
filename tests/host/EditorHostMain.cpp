#include "VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>


int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // The display is started before JUCE connects to one; listing the tests needs none.
    std::unique_ptr<VirtualDisplay> display;

    if (! ::testing::GTEST_FLAG (list_tests))
    {
        display = std::make_unique<VirtualDisplay>();

        if (! display->isRunning())
        {
            std::cerr << "no virtual display: " << display->error() << std::endl;
            return 1;
        }
    }

   #if JUCE_WINDOWS
    // JUCE makes a Windows process aware of each display's scale, as hosts declare in their
    // manifests, only when it is a JUCE application; without that, Windows would enlarge this
    // host's pixels at 150 % and tell the plug-in nothing of the scale.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
   #endif

    // VST3 hosting runs on the message thread, which is this one.
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

#include "VirtualDisplay.h"

#include <juce_events/juce_events.h>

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

    // VST3 hosting runs on the message thread, which is this one.
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

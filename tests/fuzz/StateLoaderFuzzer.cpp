// libFuzzer target for the saved-state loader: any bytes a host may hand back.
#include "plugin/TessaloomProcessor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Kept for the life of the process: JUCE's shutdown order is not the
    // order in which function-local statics are destroyed.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = new TessaloomProcessor();
    juce::ignoreUnused (juce);

    processor->setStateInformation (data, static_cast<int> (size));

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    return 0;
}

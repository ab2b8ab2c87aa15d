// libFuzzer target for the saved-state loader: any bytes a host may hand back.
// Besides crashes, leaks and undefined behaviour it checks that whatever a load
// leaves behind saves and reloads to the same bytes, also when that state comes
// back cut short, as a short write into a project leaves it.
//
// With TESSALOOM_FUZZ_SEEDS=<folder> it first writes the states of a fresh
// tap and of a configured analyzer into that folder: a starting corpus that
// always matches the current format.
#include "plugin/TessaloomProcessor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
juce::MemoryBlock saved (TessaloomProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();

    TessaloomProcessor tap;
    const auto tapState = saved (tap);
    folder.getChildFile ("tap.state").replaceWithData (tapState.getData(), tapState.getSize());

    TessaloomProcessor analyzer;
    analyzer.setParamPlain ("role", 1.0f);
    analyzer.setTrackName ("Overheads", true);
    analyzer.setColour (5);
    analyzer.setTicked (0x1234, true);
    analyzer.setTicked (0xfeedbeef, true);
    analyzer.setParamPlain ("trim", -4.5f);
    analyzer.setParamPlain ("integ", 5.0f);
    const auto analyzerState = saved (analyzer);
    folder.getChildFile ("analyzer.state").replaceWithData (analyzerState.getData(), analyzerState.getSize());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Kept for the life of the process: JUCE's shutdown order is not the
    // order in which statics are destroyed.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);

    // Before libFuzzer reads its corpus folders, so the seeds are among them.
    if (const auto* folder = std::getenv ("TESSALOOM_FUZZ_SEEDS"))
        writeSeeds (juce::File (juce::String::fromUTF8 (folder)));

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // A fresh instance per input, so that a crash reproduces from its input alone.
    TessaloomProcessor processor;
    processor.setStateInformation (data, static_cast<int> (size));

    const auto first = saved (processor);
    processor.setStateInformation (first.getData(), static_cast<int> (first.getSize()));

    if (saved (processor) != first)
        std::abort();

    // That state as a host's short write leaves it in a project, cut where the input's length
    // says: loaded, it too must leave a state that saves and reloads to the same bytes.
    TessaloomProcessor cut;
    cut.setStateInformation (first.getData(), static_cast<int> (size % first.getSize()));
    const auto fromCut = saved (cut);
    cut.setStateInformation (fromCut.getData(), static_cast<int> (fromCut.getSize()));

    if (saved (cut) != fromCut)
        std::abort();

    return 0;
}

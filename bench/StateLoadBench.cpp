// Loading a tap's saved state whose typed name is of any length: a damaged or
// hostile project's. The name is cut to its 24 characters before it is cleaned,
// so the load grows only with the scan over the stream, not with the name squared.
#include "plugin/TessaloomProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
juce::MemoryBlock stateWithName (int characters)
{
    TessaloomProcessor source;
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    auto root = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
    root.setProperty ("name", juce::String::repeatedString ("\t Bass ", characters / 7), nullptr);
    root.setProperty ("nameCustom", true, nullptr);

    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    root.writeToStream (stream);
    stream.flush();
    return block;
}

void BM_StateLoadWithLongName (benchmark::State& state)
{
    const auto block = stateWithName (static_cast<int> (state.range (0)));
    TessaloomProcessor tap;

    for (auto _ : state)
        tap.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    if (tap.getTrackName() != "Bass   Bass   Bass   Bas")
        state.SkipWithError ("the name was not cut as the panel cuts it");

    state.SetLabel (std::to_string (state.range (0)) + " characters");
}
} // namespace

BENCHMARK (BM_StateLoadWithLongName)->Arg (1000)->Arg (100000)->Arg (1600000)->Unit (benchmark::kMillisecond);

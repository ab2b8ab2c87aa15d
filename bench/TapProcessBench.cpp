// A tap's processBlock, in HOST (second argument 0) and in link group A (1), against
// the least any tap must do with the same block: copy it once and scan it for its peak.
#include "plugin/TessaloomProcessor.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The fixed seed gives equal samples for equal block sizes, so both benchmarks work on the same
// noise, from -0.5 up to but not including 0.5.
juce::AudioBuffer<float> noiseBlock (int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, random.nextFloat() - 0.5f);

    return buffer;
}

void TapProcessBlock (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    TessaloomProcessor tap;
    // Group and block size are set before the timed loop, so their cost stays out of the result.
    tap.setLinkGroup (state.range (1) != 0 ? LinkGroup::a : LinkGroup::host);
    tap.prepareToPlay (48000.0, blockSize);
    auto buffer = noiseBlock (blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // The buffer is not refilled between iterations, so anything written to it here would be
        // the next iteration's input.
        tap.processBlock (buffer, midi);
        benchmark::ClobberMemory();
    }

    // Counts sample frames, not samples per channel added up: 1000 iterations of 512 give 512000.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void CopyAndPeakFloor (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    auto buffer = noiseBlock (blockSize);
    std::vector<float> left (static_cast<size_t> (blockSize)), right (static_cast<size_t> (blockSize));

    for (auto _ : state)
    {
        juce::FloatVectorOperations::copy (left.data(), buffer.getReadPointer (0), blockSize);
        juce::FloatVectorOperations::copy (right.data(), buffer.getReadPointer (1), blockSize);
        const auto l = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (0), blockSize);
        const auto r = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (1), blockSize);
        // Nothing else reads the peaks; without this the compiler could drop the scans.
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

// Nine sizes, doubling from 16 to 4096, times two groups make 18 runs.
BENCHMARK (TapProcessBlock)->ArgsProduct ({ benchmark::CreateRange (16, 4096, 2), { 0, 1 } });
BENCHMARK (CopyAndPeakFloor)->RangeMultiplier (2)->Range (16, 4096);

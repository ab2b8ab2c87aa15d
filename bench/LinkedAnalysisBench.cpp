// An analyzer's analysis step over 32 live taps at STANDARD precision, the taps in HOST
// (argument 0) or in link group A (1), where every tap slot is read from shared memory.
// Only the step is timed; the taps' blocks that feed it are not.
#include "plugin/TessaloomProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kTaps = 32;
/** STANDARD's hop at 48 kHz: one step per block. */
constexpr int kBlock = 1200;

void LinkedAnalysisStep (benchmark::State& state)
{
    const auto link = state.range (0) != 0 ? LinkGroup::a : LinkGroup::host;
    std::vector<std::unique_ptr<TessaloomProcessor>> taps;

    for (int t = 0; t < kTaps; ++t)
    {
        taps.push_back (std::make_unique<TessaloomProcessor>());
        taps.back()->setLinkGroup (link);
        taps.back()->prepareToPlay (kRate, kBlock);
    }

    // Stepped by hand: prepared once, so that its own thread stays stopped.
    TessaloomProcessor analyzer;
    analyzer.setLinkGroup (link);
    analyzer.prepareToPlay (kRate, kBlock);
    analyzer.releaseResources();
    analyzer.applyPrecision (1);
    analyzer.setParamPlain ("role", 1.0f);
    analyzer.syncRole();

    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    int64_t position = 0, steps = 0;

    const auto play = [&]
    {
        for (int t = 0; t < kTaps; ++t)
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const auto x = static_cast<float> (0.3 * std::sin (0.001 * (t + 1) * static_cast<double> (position + i)));
                block.setSample (0, i, x);
                block.setSample (1, i, 0.8f * x);
            }

            taps[static_cast<size_t> (t)]->processBlock (block, midi);
        }

        analyzer.processBlock (block, midi);
        position += kBlock;
    };

    // Plans made and the integration filled before timing starts.
    for (int warm = 0; warm < 100; ++warm)
    {
        play();

        while (analyzer.runHop())
            ;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        play();
        state.ResumeTiming();

        while (analyzer.runHop())
            ++steps;
    }

    state.counters["stepsPerIteration"] = static_cast<double> (steps) / static_cast<double> (state.iterations());
}
} // namespace

BENCHMARK (LinkedAnalysisStep)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->MinTime (3.0);

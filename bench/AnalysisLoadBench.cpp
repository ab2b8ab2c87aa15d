// The load figure an analyzer publishes against the CPU time its analysis
// thread really used, read from outside (Linux: /proc), while N taps and the
// analyzer play in real time at STANDARD precision.
#include "plugin/TessaloomProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

/** User plus system CPU seconds of the analysis thread. Linux keeps thread
    names to 15 characters and JUCE's attempt to set "Tessaloom analysis"
    fails, so that thread is the one besides the main thread that still
    carries the process's own name. */
double analysisThreadCpuSeconds()
{
    const auto mainTask = std::to_string (getpid());
    std::ifstream mainComm ("/proc/self/task/" + mainTask + "/comm");
    std::string name;
    std::getline (mainComm, name);

    double seconds = 0.0;

    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
        {
            const std::string task = entry->d_name;
            std::ifstream comm ("/proc/self/task/" + task + "/comm");
            std::string threadName;
            std::getline (comm, threadName);

            if (threadName != name || task == mainTask)
                continue;

            // schedstat's first field is the time on a CPU in nanoseconds: exact,
            // unlike stat's tick-sampled times, which over-charge a thread that
            // wakes on timer ticks.
            std::ifstream schedstat ("/proc/self/task/" + task + "/schedstat");
            double nanoseconds = 0.0;
            schedstat >> nanoseconds;
            seconds += nanoseconds * 1e-9;
        }

        closedir (dir);
    }

    return seconds;
}

void AnalysisLoad (benchmark::State& state)
{
    const auto numTaps = static_cast<int> (state.range (0));
    std::vector<std::unique_ptr<TessaloomProcessor>> taps;

    for (int i = 0; i < numTaps; ++i)
    {
        taps.push_back (std::make_unique<TessaloomProcessor>());
        taps.back()->prepareToPlay (kRate, kBlock);
    }

    auto analyzer = std::make_unique<TessaloomProcessor>();
    analyzer->setParamPlain ("role", 1.0f);
    analyzer->syncRole();
    analyzer->prepareToPlay (kRate, kBlock);

    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    int64_t position = 0;

    // Playback at real time, one 10 ms block for every instance per period.
    const auto play = [&] (double seconds)
    {
        auto next = std::chrono::steady_clock::now();

        for (int b = 0; b < static_cast<int> (seconds * kRate / kBlock); ++b)
        {
            for (int t = 0; t <= numTaps; ++t)
            {
                for (int i = 0; i < kBlock; ++i)
                {
                    const auto x = static_cast<float> (0.3 * std::sin (0.01 * (t + 1) * static_cast<double> (position + i)));
                    block.setSample (0, i, x);
                    block.setSample (1, i, 0.8f * x);
                }

                (t < numTaps ? *taps[static_cast<size_t> (t)] : *analyzer).processBlock (block, midi);
            }

            position += kBlock;
            next += std::chrono::microseconds (10000);
            std::this_thread::sleep_until (next);
        }
    };

    for (auto _ : state)
    {
        play (1.0);  // settle
        const auto cpuBefore = analysisThreadCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        play (4.0);
        const auto cpuAfter = analysisThreadCpuSeconds();
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();

        auto snapshot = std::make_unique<tsl::AnalysisSnapshot>();
        analyzer->copySnapshot (*snapshot);
        state.counters["load_reported_pct"] = 100.0 * snapshot->cpuLoad;
        state.counters["load_measured_pct"] = 100.0 * (cpuAfter - cpuBefore) / wall;
    }

    analyzer.reset();
}
} // namespace

BENCHMARK (AnalysisLoad)->Arg (8)->Arg (32)->Iterations (1)->Unit (benchmark::kMillisecond);

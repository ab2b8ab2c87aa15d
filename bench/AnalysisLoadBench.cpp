// The load figure an analyzer publishes against the CPU time its analysis
// thread really used, read from outside (Linux: /proc), while N taps and the
// analyzer play in real time at STANDARD precision.
#include "plugin/TessaloomProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

/** The ids of the process's threads. */
std::set<std::string> threadIds()
{
    std::set<std::string> ids;

    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
            if (entry->d_name[0] != '.')
                ids.insert (entry->d_name);

        closedir (dir);
    }

    return ids;
}

/** CPU seconds a thread has used. schedstat's first field is the time on a
    CPU in nanoseconds: exact, unlike stat's tick-sampled times, which
    over-charge a thread that wakes on timer ticks. */
double threadCpuSeconds (const std::string& id)
{
    std::ifstream schedstat ("/proc/self/task/" + id + "/schedstat");
    double nanoseconds = 0.0;
    schedstat >> nanoseconds;
    return nanoseconds * 1e-9;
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

    // The analysis thread is the one thread that preparing the analyzer starts.
    // (JUCE's other threads carry the process's name too: Linux refuses
    // thread names longer than 15 characters.)
    const auto before = threadIds();
    analyzer->prepareToPlay (kRate, kBlock);
    std::vector<std::string> started;

    for (const auto& id : threadIds())
        if (before.count (id) == 0)
            started.push_back (id);

    if (started.size() != 1)
    {
        state.SkipWithError ("cannot tell the analysis thread apart");
        return;
    }

    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    int64_t position = 0;

    auto snapshot = std::make_unique<tsl::AnalysisSnapshot>();
    double reportedSum = 0.0;
    int reportedCount = 0;

    // Playback at real time, one 10 ms block for every instance per period.
    // The published figure covers the last half second, so it is read every
    // half second and averaged over the same time the CPU time covers.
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

            if ((b + 1) % 50 == 0)
            {
                analyzer->copySnapshot (*snapshot);
                reportedSum += snapshot->cpuLoad;
                ++reportedCount;
            }

            next += std::chrono::microseconds (10000);
            std::this_thread::sleep_until (next);
        }
    };

    for (auto _ : state)
    {
        play (1.0);  // settle
        reportedSum = 0.0;
        reportedCount = 0;
        const auto cpuBefore = threadCpuSeconds (started.front());
        const auto wallBefore = std::chrono::steady_clock::now();
        play (4.0);
        const auto cpuAfter = threadCpuSeconds (started.front());
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallBefore).count();

        state.counters["load_reported_pct"] = 100.0 * reportedSum / std::max (1, reportedCount);
        state.counters["load_measured_pct"] = 100.0 * (cpuAfter - cpuBefore) / wall;
    }

    analyzer.reset();
}
} // namespace

BENCHMARK (AnalysisLoad)->Arg (8)->Arg (32)->Iterations (1)->Unit (benchmark::kMillisecond);

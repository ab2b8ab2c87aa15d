// One real transform of each size the engine uses, three ways, in the same
// run: as juce::dsp::FFT calls it (in place, unaligned, estimated plan), on
// the engine's own estimated plan (aligned, out of place), and on its
// measured plan. Counters in microseconds per transform, and the seconds the
// measurement took.
#include "engine/RealFft.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
/** Enough runs for about 20 ms of work at any size, so that small sizes are timed as well as large ones. */
template <typename Work>
double microsecondsPer (int size, Work&& work)
{
    const auto runs = std::max (100, 20'000'000 / size);
    work();
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < runs; ++i)
        work();

    return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count() / runs;
}

void fill (float* data, int count)
{
    for (int i = 0; i < count; ++i)
        data[i] = std::sin (0.01f * static_cast<float> (i));
}

void FftPlans (benchmark::State& state)
{
    const auto size = static_cast<int> (state.range (0));

    // JUCE plans through FFTW too, so under the same lock as every other plan.
    auto juceFft = [&]
    {
        const std::lock_guard<std::recursive_mutex> planning (tsl::FftPlanner::lock());
        return std::make_unique<juce::dsp::FFT> (static_cast<int> (std::lround (std::log2 (size))));
    }();
    const auto destroyJuceFft = [&]
    {
        const std::lock_guard<std::recursive_mutex> planning (tsl::FftPlanner::lock());
        juceFft.reset();
    };
    std::vector<float> juceBuffer (static_cast<size_t> (2 * size));
    fill (juceBuffer.data(), size);

    // Made before this size is measured, so that no wisdom helps it.
    tsl::RealFft estimated (size, false);
    fill (estimated.input(), size);

    const auto planningStart = std::chrono::steady_clock::now();
    tsl::RealFft measured (size, true);
    juce::SharedResourcePointer<tsl::FftPlanner> planner;
    planner->waitUntilIdle();
    measured.adoptMeasuredPlan();
    const auto planningSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - planningStart).count();
    fill (measured.input(), size);

    for (auto _ : state)
    {
        const auto asJuce = microsecondsPer (size, [&] { juceFft->performRealOnlyForwardTransform (juceBuffer.data(), true); });
        const auto onEstimate = microsecondsPer (size, [&] { estimated.perform(); });
        const auto onMeasured = microsecondsPer (size, [&] { measured.perform(); });
        state.SetIterationTime (onMeasured * 1e-6);
        state.counters["juce_us"] = asJuce;
        state.counters["estimated_us"] = onEstimate;
        state.counters["measured_us"] = onMeasured;
        state.counters["planning_s"] = planningSeconds;
    }

    destroyJuceFft();

    if (! measured.hasMeasuredPlan() && tsl::RealFft::usesFftw())
        state.SkipWithError ("no measured plan");
}
} // namespace

BENCHMARK (FftPlans)->RangeMultiplier (2)->Range (512, 131072)->UseManualTime()->Iterations (1)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();

// One complete analysis step (beginHop, analyseTrack for N stereo taps with
// different content, analyseOwnInput, assess, buildFlaggedList over 8 ticked
// tracks) per precision preset at 48 kHz, as the plug-in runs it: on measured
// plans, once the planner has made them. Counters: percent of one core at the
// preset's step rate; the step's transforms as the engine calls them (its
// plans, the input copied in); the floor, the same transforms through FFTW's
// best plans (aligned, out of place, measured) alone; and step / floor.
//
// SongRecording: the same step as the analyzer's thread runs it, beside the
// song map's recorder following it (its moving window over the step's own
// band analysis) and taking a step of the song once a second of hops;
// counters: the step, the recording, and the recording's share of the step.
#include "engine/AnalysisEngine.h"
#include "engine/AnalysisStep.h"
#include "engine/SongRecorder.h"
#include "plugin/AnalysisSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;

struct Track
{
    std::vector<float> left, right;
};

/** Different content per track: a few partials and some noise, wider on the right. */
std::vector<Track> makeTracks (int count, int size)
{
    std::vector<Track> tracks;
    juce::Random random (count);

    for (int t = 0; t < count; ++t)
    {
        Track track { std::vector<float> (static_cast<size_t> (size)), std::vector<float> (static_cast<size_t> (size)) };
        const auto f = 40.0 * std::pow (1.25, t % 24);

        for (int i = 0; i < size; ++i)
        {
            const auto phase = 2.0 * 3.141592653589793 * f * i / kSampleRate;
            const auto tone = 0.3 * std::sin (phase) + 0.1 * std::sin (3.1 * phase);
            track.left[static_cast<size_t> (i)] = static_cast<float> (tone + 0.02 * (random.nextFloat() - 0.5f));
            track.right[static_cast<size_t> (i)] = static_cast<float> (0.9 * tone + 0.02 * (random.nextFloat() - 0.5f));
        }

        tracks.push_back (std::move (track));
    }

    return tracks;
}

template <typename Work>
double secondsPerRun (int runs, Work&& work)
{
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < runs; ++i)
        work();

    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / runs;
}

/** An engine at the preset's settings, on the plans the planner has measured for them. */
std::unique_ptr<tsl::AnalysisEngine> measuredEngine (const tsl::EngineSettings& settings)
{
    auto engine = std::make_unique<tsl::AnalysisEngine>();
    engine->measuresPlans = true;
    engine->reconfigure (kSampleRate, settings);
    engine->updateSettings (settings);
    juce::SharedResourcePointer<tsl::FftPlanner> planner;
    planner->waitUntilIdle();
    return engine;
}

void AnalysisStep (benchmark::State& state)
{
    const auto preset = static_cast<int> (state.range (0));
    const auto numTaps = static_cast<int> (state.range (1));
    const auto settings = withPrecision ({}, preset);
    auto engine = measuredEngine (settings);
    engine->beginHop();

    std::vector<std::unique_ptr<tsl::RealFft>> best;
    for (const auto& r : engine->resolutions)
    {
        best.push_back (std::make_unique<tsl::RealFft> (r->fftSize, true));

        if (tsl::RealFft::usesFftw() && ! (best.back()->hasMeasuredPlan() && r->fft.hasMeasuredPlan()))
            state.SkipWithError ("no measured plan");
    }

    const auto tracks = makeTracks (numTaps + 1, engine->mainFftSize);
    std::vector<int32_t> ticked;
    for (int t = 0; t < std::min (numTaps, 8); ++t)
        ticked.push_back (t);
    std::vector<tsl::FlaggedBand> flags (tsl::AnalysisEngine::kMaxFlagged);

    const auto step = [&]
    {
        engine->beginHop();

        for (int t = 0; t < numTaps; ++t)
            engine->analyseTrack (t, tracks[static_cast<size_t> (t)].left.data(), tracks[static_cast<size_t> (t)].right.data(), 1.0f);

        engine->analyseOwnInput (tracks.back().left.data(), tracks.back().right.data());
        engine->assess();
        engine->buildFlaggedList (ticked.data(), static_cast<int> (ticked.size()), -1, flags.data());
    };

    // The transforms such a step performs (channels differ: mid and side).
    const auto transformsAsCalled = [&]
    {
        for (int t = 0; t <= numTaps; ++t)
            for (auto& r : engine->resolutions)
                for (int pass = 0; pass < 2; ++pass)
                {
                    std::copy (tracks[static_cast<size_t> (t)].left.end() - r->fftSize, tracks[static_cast<size_t> (t)].left.end(), r->fft.input());
                    r->fft.perform();
                }
    };

    const auto floor = [&]
    {
        for (int t = 0; t <= numTaps; ++t)
            for (auto& fft : best)
                for (int pass = 0; pass < 2; ++pass)
                    fft->perform();
    };

    for (auto& fft : best)
        std::fill (fft->input(), fft->input() + fft->size(), 0.25f);

    for (int i = 0; i < 20; ++i)
        step();

    // The three are timed in turn rather than one after the other, so that a
    // shared machine's drift weighs on step and floor alike; each is timed on
    // its second run, with the caches as the first one left them.
    const auto secondOf = [] (auto& work)
    {
        work();
        return secondsPerRun (1, work);
    };

    double stepSeconds = 0.0, asCalledSeconds = 0.0, floorSeconds = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        step();
        state.ResumeTiming();
        stepSeconds += secondsPerRun (1, step);
        state.PauseTiming();
        asCalledSeconds += secondOf (transformsAsCalled);
        floorSeconds += secondOf (floor);
        state.ResumeTiming();
    }

    const auto iterations = static_cast<double> (state.iterations());
    stepSeconds /= iterations;
    asCalledSeconds /= iterations;
    floorSeconds /= iterations;
    const auto stepsPerSecond = kSampleRate / engine->hopSize;

    state.counters["core_pct"] = stepSeconds * stepsPerSecond * 100.0;
    state.counters["fft_us"] = asCalledSeconds * 1e6;
    state.counters["floor_us"] = floorSeconds * 1e6;
    state.counters["step_to_floor"] = stepSeconds / floorSeconds;
    state.SetLabel (kPrecisionPresets[static_cast<size_t> (preset)].name);
}

/** Every track's window the same from step to step, as the analyzer's scratch windows hold them. */
class SteadyTaps : public tsl::StepSource
{
public:
    SteadyTaps (const std::vector<::Track>& tracksIn, int countIn) : tracks (tracksIn), count (countIn) {}

    bool readTrack (int slot, StepSource::Track& track) noexcept override
    {
        if (slot >= count)
            return false;

        const auto& t = tracks[static_cast<size_t> (slot)];
        track = { static_cast<uint64_t> (slot) + 1, t.left.data(), t.right.data(), 1.0f };
        return true;
    }

    void readOwnInput (const float*& left, const float*& right) noexcept override
    {
        left = tracks.back().left.data();
        right = tracks.back().right.data();
    }

private:
    const std::vector<::Track>& tracks;
    const int count;
};

void SongRecording (benchmark::State& state)
{
    const auto preset = static_cast<int> (state.range (0));
    const auto numTaps = static_cast<int> (state.range (1));
    const auto settings = withPrecision ({}, preset);
    auto engine = measuredEngine (settings);

    tsl::SongRecorder recorder;
    recorder.prepare (kSampleRate, settings);
    const auto tracks = makeTracks (numTaps + 1, engine->mainFftSize);
    SteadyTaps source (tracks, numTaps);
    tsl::AnalysisStep step;
    std::vector<int32_t> ticked;
    for (int t = 0; t < std::min (numTaps, 8); ++t)
        ticked.push_back (t);
    auto songStep = std::make_unique<tsl::SongStep>();

    const auto hopsPerSongStep = static_cast<int> (std::round (kSampleRate / engine->hopSize));
    int hops = 0;
    const auto run = [&] { step.run (*engine, source); };
    const auto record = [&]
    {
        recorder.follow (*engine, step);

        if (++hops % hopsPerSongStep == 0)
            recorder.take (hops / hopsPerSongStep, ticked.data(), static_cast<int> (ticked.size()), false, step, *songStep);
    };

    for (int i = 0; i < 20; ++i)
    {
        run();
        record();
    }

    double stepSeconds = 0.0, recordingSeconds = 0.0;

    // A second of hops at a time, so that each sample holds one step of the song taken.
    for (auto _ : state)
        for (int i = 0; i < hopsPerSongStep; ++i)
        {
            stepSeconds += secondsPerRun (1, run);
            recordingSeconds += secondsPerRun (1, record);
        }

    const auto runs = static_cast<double> (state.iterations()) * hopsPerSongStep;
    state.counters["step_us"] = 1e6 * stepSeconds / runs;
    state.counters["recording_us"] = 1e6 * recordingSeconds / runs;
    state.counters["recording_pct"] = 100.0 * recordingSeconds / stepSeconds;
    state.SetLabel (kPrecisionPresets[static_cast<size_t> (preset)].name);
}

} // namespace

BENCHMARK (SongRecording)
    ->ArgsProduct ({ { 1, 3 }, { 8, 32 } })
    ->Unit (benchmark::kMillisecond);

BENCHMARK (AnalysisStep)
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 1, 8, 32 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();

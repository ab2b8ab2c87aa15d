// The command-line analyzer's main cost: a 3-minute song of 8 stereo stems
// at 48 kHz analysed at each precision preset, on one thread, and on two
// (the stems of a hop analysed side by side; run it on two cores). From
// memory (the engine alone) and from 24-bit WAV files (decoding and mixing
// included); with the timeline the command draws by default (a look every
// second), and without it, to show what the timeline adds.
// Counter: times real time, 180 s of song over the seconds taken.
#include "plugin/AnalysisSettings.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/OfflineAnalysis.h"
#include "tools/harness/ScratchFolder.h"

#include "LoopedSong.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tsl::cli;

constexpr double kRate = 48000.0;
constexpr double kSongSeconds = 180.0;

/** The same song written once as 24-bit WAV files in a temporary folder. */
const juce::StringArray& songFiles()
{
    static const ScratchFolder folder { "tessaloom-song-bench" };
    static const auto files = []
    {
        juce::StringArray paths;
        auto stems = loopedSong (kSongSeconds);
        juce::AudioBuffer<float> block (2, 48000);

        for (auto& stem : stems)
        {
            const auto file = folder.getFile().getChildFile (stem.name + ".wav");
            auto stream = std::make_unique<juce::FileOutputStream> (file);
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), kRate, 2, 24, {}, 0));
            stream.release();

            for (juce::int64 done = 0; done < stem.lengthInSamples; done += block.getNumSamples())
            {
                stem.source->readNext (block, block.getNumSamples());
                writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
            }

            paths.add (file.getFullPathName());
        }

        return paths;
    }();
    return files;
}

const std::vector<int32_t> kTicked { 0, 1, 2, 3, 4, 5, 6, 7 };

/** The command's own timeline step, or none. */
double timelineStep (const benchmark::State& state)
{
    return state.range (2) != 0 ? CliOptions().timelineStepSeconds : 0.0;
}

void report (benchmark::State& state, double seconds, int preset)
{
    state.SetIterationTime (seconds);
    state.counters["x_realtime"] = kSongSeconds / seconds;
    state.SetLabel (juce::String (kPrecisionPresets[static_cast<size_t> (preset)].name).toStdString() + ", "
                    + std::to_string (state.range (1)) + (state.range (1) == 1 ? " thread" : " threads")
                    + (state.range (2) != 0 ? ", timeline" : ", no timeline"));
}

void songFromMemory (benchmark::State& state)
{
    const auto preset = static_cast<int> (state.range (0));

    for (auto _ : state)
    {
        auto stems = loopedSong (kSongSeconds);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (analyseStems (stems, withPrecision (CliOptions::defaultSettings(), preset), kTicked, false, {}, static_cast<int> (state.range (1)),
                                                   -1.0, timelineStep (state)));
        report (state, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), preset);
    }
}

void songFromWavFiles (benchmark::State& state)
{
    const auto preset = static_cast<int> (state.range (0));
    const auto& files = songFiles();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<Stem> stems;

        for (const auto& path : files)
            stems.push_back (openStemFile (formats, path, juce::File (path).getFileNameWithoutExtension()));

        benchmark::DoNotOptimize (analyseStems (stems, withPrecision (CliOptions::defaultSettings(), preset), kTicked, false, {}, static_cast<int> (state.range (1)),
                                                   -1.0, timelineStep (state)));
        report (state, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), preset);
    }
}
} // namespace

BENCHMARK (songFromMemory)->ArgsProduct ({ { 0, 1, 2, 3 }, { 1, 2 }, { 0, 1 } })->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (songFromWavFiles)->ArgsProduct ({ { 1 }, { 1, 2 }, { 0, 1 } })->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);

// The command-line analyzer's main cost: a 3-minute song of 8 stereo stems
// at 48 kHz analysed at each precision preset, on one core. From memory (the
// engine alone) and from 24-bit WAV files (decoding and mixing included).
// Counter: times real time, 180 s of song over the seconds taken.
#include "plugin/ParameterChoices.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/DemoMix.h"
#include "tools/cli/OfflineAnalysis.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace tsl::cli;

constexpr double kRate = 48000.0;
constexpr double kSongSeconds = 180.0;
constexpr int kStems = 8;

/** Loops a stretch of audio for as long as the song lasts. */
class LoopedSource final : public StemSource
{
public:
    LoopedSource (const juce::AudioBuffer<float>& loop, int startOffset)
        : audio (loop), position (startOffset % loop.getNumSamples())
    {
    }

    void readNext (juce::AudioBuffer<float>& destination, int numSamples) override
    {
        for (int done = 0; done < numSamples;)
        {
            const auto run = std::min (numSamples - done, audio.getNumSamples() - position);

            for (int c = 0; c < 2; ++c)
                destination.copyFrom (c, done, audio, std::min (c, audio.getNumChannels() - 1), position, run);

            done += run;
            position = (position + run) % audio.getNumSamples();
        }
    }

private:
    const juce::AudioBuffer<float>& audio;
    int position;
};

/** Eight different 8-second loops: the demo's four stems and the same four half a loop later. */
const std::vector<juce::AudioBuffer<float>>& loops()
{
    static const auto made = []
    {
        std::vector<juce::AudioBuffer<float>> out;

        for (auto& stem : makeDemoMix (kRate, 8.0))
        {
            juce::AudioBuffer<float> audio (2, static_cast<int> (stem.lengthInSamples));
            stem.source->readNext (audio, audio.getNumSamples());
            out.push_back (std::move (audio));
        }

        return out;
    }();
    return made;
}

std::vector<Stem> loopedSong()
{
    std::vector<Stem> stems;

    for (int i = 0; i < kStems; ++i)
    {
        const auto& loop = loops()[static_cast<size_t> (i % 4)];
        Stem stem;
        stem.name = "Stem " + juce::String (i + 1);
        stem.sampleRate = kRate;
        stem.lengthInSamples = static_cast<juce::int64> (kSongSeconds * kRate);
        stem.source = std::make_unique<LoopedSource> (loop, (i / 4) * loop.getNumSamples() / 2);
        stems.push_back (std::move (stem));
    }

    return stems;
}

/** The same song written once as 24-bit WAV files in a temporary folder. */
const juce::StringArray& songFiles()
{
    static const juce::TemporaryFile folder;
    static const auto files = []
    {
        juce::StringArray paths;
        folder.getFile().createDirectory();
        auto stems = loopedSong();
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

void report (benchmark::State& state, double seconds, int preset)
{
    state.SetIterationTime (seconds);
    state.counters["x_realtime"] = kSongSeconds / seconds;
    state.SetLabel (kPrecisionPresets[static_cast<size_t> (preset)].name);
}

void songFromMemory (benchmark::State& state)
{
    const auto preset = static_cast<int> (state.range (0));
    loops();

    for (auto _ : state)
    {
        auto stems = loopedSong();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (analyseStems (stems, withPrecision (CliOptions::defaultSettings(), preset), kTicked, false));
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

        benchmark::DoNotOptimize (analyseStems (stems, withPrecision (CliOptions::defaultSettings(), preset), kTicked, false));
        report (state, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), preset);
    }
}
} // namespace

BENCHMARK (songFromMemory)->DenseRange (0, 3)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);
BENCHMARK (songFromWavFiles)->Arg (1)->UseManualTime()->Iterations (1)->Unit (benchmark::kSecond);

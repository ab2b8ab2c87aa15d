/*
 * Builds a long song out of four short loops that are rendered once, on first use, and kept in
 * memory. Each stem reads a shared loop through its own source and position, so further songs
 * render nothing again.
 */
#include "LoopedSong.h"

#include "tools/cli/DemoMix.h"

namespace
{
using namespace tsl::cli;

constexpr double kRate = 48000.0;
constexpr int kStems = 8;

/** Loops a stretch of audio for as long as the song lasts. */
class LoopedSource final : public StemSource
{
public:
    // The loop must not be empty, since its length is the divisor here and in readNext.
    LoopedSource (const juce::AudioBuffer<float>& loop, int startOffset)
        : audio (loop), position (startOffset % loop.getNumSamples())
    {
    }

    void readNext (juce::AudioBuffer<float>& destination, int numSamples) override
    {
        for (int done = 0; done < numSamples;)
        {
            // Ends at the request's end or the loop's, whichever is nearer: at 383000 of 384000, a
            // request for 2400 copies 1000, then 1400 from the start.
            const auto run = std::min (numSamples - done, audio.getNumSamples() - position);

            for (int c = 0; c < 2; ++c)
                destination.copyFrom (c, done, audio, std::min (c, audio.getNumChannels() - 1), position, run);

            done += run;
            position = (position + run) % audio.getNumSamples();
        }
    }

private:
    // Borrowed, so the buffer must outlive the source; the static in loops() ensures that.
    const juce::AudioBuffer<float>& audio;
    int position;
};

/** The demo's four stems, 8 seconds each. */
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
} // namespace

std::vector<Stem> loopedSong (double seconds)
{
    std::vector<Stem> stems;

    for (int i = 0; i < kStems; ++i)
    {
        const auto& loop = loops()[static_cast<size_t> (i % 4)];
        Stem stem;
        stem.name = "Stem " + juce::String (i + 1);
        stem.sampleRate = kRate;
        // The source itself never ends; only this length bounds the song.
        stem.lengthInSamples = static_cast<juce::int64> (seconds * kRate);
        // i / 4 is 0 for the first four stems and 1 for the rest, which start halfway in.
        stem.source = std::make_unique<LoopedSource> (loop, (i / 4) * loop.getNumSamples() / 2);
        stems.push_back (std::move (stem));
    }

    return stems;
}

/*
 * Renders the demo mix into one buffer per stem, pairs each buffer with a tap of the same index,
 * and plays them against a single analyzer. In each hop every tap processes its block first, then
 * the analyzer takes the sum and runs, and the song clock moves last, so taps and analyzer read
 * the same time within a hop.
 */
#include "DemoSession.h"

#include "tools/cli/DemoMix.h"

DemoSession::DemoSession (double seconds)
{
    for (auto& stem : tsl::cli::makeDemoMix (kRate, seconds))
    {
        juce::AudioBuffer<float> audio (2, static_cast<int> (stem.lengthInSamples));
        stem.source->readNext (audio, audio.getNumSamples());
        tracks.push_back (std::move (audio));

        auto tap = std::make_unique<TessaloomProcessor>();
        tap->prepareToPlay (kRate, kHop);
        tap->setTrackName (stem.name, true);
        tap->setColour (static_cast<int> (taps.size()));
        taps.push_back (std::move (tap));
    }

    // The analyzer is stepped here, hop by hop, instead of by its own thread.
    analyzer = std::make_unique<TessaloomProcessor>();
    analyzer->prepareToPlay (kRate, kHop);
    analyzer->releaseResources();
    analyzer->setParamPlain ("role", 1.0f);
    analyzer->syncRole();
    analyzer->runHop();
}

uint32_t DemoSession::songClock() noexcept
{
    // Multiplying first keeps the integer division from losing the milliseconds: one hop of 1200
    // samples gives 1200000 / 48000 = 25.
    return static_cast<uint32_t> (songSamples.load() * 1000 / static_cast<int64_t> (kRate));
}

bool DemoSession::play (double seconds)
{
    // The first track's length bounds them all, so none may be shorter.
    const int end = std::min (position + static_cast<int> (seconds * kRate), tracks.front().getNumSamples());
    juce::AudioBuffer<float> block (2, kHop), sum (2, kHop);
    juce::MidiBuffer midi;

    for (; position + kHop <= end; position += kHop)
    {
        sum.clear();

        for (size_t t = 0; t < taps.size(); ++t)
        {
            for (int c = 0; c < 2; ++c)
            {
                block.copyFrom (c, 0, tracks[t], c, position, kHop);
                // Summed before the tap runs, so the analyzer gets the track as rendered, whatever
                // the tap does to block.
                sum.addFrom (c, 0, block, c, 0, kHop);
            }

            taps[t]->processBlock (block, midi);
        }

        analyzer->processBlock (sum, midi);
        analyzer->runHop();
        songSamples += kHop;
    }

    return position + kHop <= tracks.front().getNumSamples();
}

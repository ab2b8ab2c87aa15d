/*
 * Loads each stem of the demo song into a tap of its own, then plays the mix forward in whole
 * hops.
 */
#include "tools/harness/DemoSession.h"

#include "tools/cli/DemoMix.h"

DemoSession::DemoSession (double seconds)
{
    for (auto& stem : tsl::cli::makeDemoMix (kRate, seconds))
    {
        juce::AudioBuffer<float> audio (2, static_cast<int> (stem.lengthInSamples));
        stem.source->readNext (audio, audio.getNumSamples());
        length = audio.getNumSamples();

        auto& tap = mix.addTap (MixThroughTaps::recording (std::move (audio)));
        tap.setTrackName (stem.name, true);
        tap.setColour (mix.numTaps() - 1);
    }

    // Configured before any input, so the first hop is analysed.
    mix.getAnalyzer().runHop();
}

bool DemoSession::play (double seconds)
{
    // The stretch is cut at the song's end, then to whole hops: 0.04 s is 1920 samples, which
    // plays one hop of 1200 and does not carry the other 720 over.
    const auto end = std::min (mix.getPosition() + static_cast<int64_t> (seconds * kRate), length);
    mix.playBlocks (static_cast<int> ((end - mix.getPosition()) / kHop));
    return mix.getPosition() + kHop <= length;
}

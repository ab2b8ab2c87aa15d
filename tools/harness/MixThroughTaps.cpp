/*
 * Runs a mix block by block on the calling thread: each track's audio is added to a sum and handed
 * to its tap, then the analyzer gets the sum and runs its hops. The song's position moves only
 * while the transport rolls, whereas the elapsed count, which drives the registry's clock, grows
 * with every block. Taps have to be added before the blocks they are to play in.
 */
#include "tools/harness/MixThroughTaps.h"

MixThroughTaps::MixThroughTaps (double rate, int block) : sampleRate (rate), blockSize (block)
{
    analyzer = std::make_unique<TessaloomProcessor>();
    analyzer->prepareToPlay (sampleRate, blockSize);
    analyzer->releaseResources();
    analyzer->setParamPlain ("role", 1.0f);
    analyzer->syncRole();
    transport.rate = rate;
    analyzer->setPlayHead (&transport);
}

void MixThroughTaps::removePlayHead()
{
    analyzer->setPlayHead (nullptr);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> MixThroughTaps::Transport::getPosition() const
{
    PositionInfo info;
    info.setIsPlaying (rolling);
    info.setTimeInSamples (samples);
    info.setTimeInSeconds (static_cast<double> (samples) / rate);
    return info;
}

TessaloomProcessor& MixThroughTaps::addTap (TrackAudio audio)
{
    // taps and tracks grow together, since playBlocks pairs them by index. The returned reference
    // outlives later additions, because the vector holds pointers and moves only those.
    auto tap = std::make_unique<TessaloomProcessor>();
    tap->prepareToPlay (sampleRate, blockSize);
    taps.push_back (std::move (tap));
    tracks.push_back (std::move (audio));
    return *taps.back();
}

MixThroughTaps::TrackAudio MixThroughTaps::recording (juce::AudioBuffer<float> audio)
{
    return [audio = std::move (audio)] (juce::AudioBuffer<float>& block, int64_t start)
    {
        block.clear();
        // Past the end this is 0 and the block stays silent. For a recording of 3000 samples in
        // blocks of 1200, the block at 2400 copies 600 samples and the one at 3600 none.
        const auto available = std::max<int64_t> (0, audio.getNumSamples() - start);
        const auto length = static_cast<int> (std::min<int64_t> (block.getNumSamples(), available));

        // A mono recording fills both sides: the source channel is held at the last one there is.
        for (int channel = 0; channel < 2 && length > 0; ++channel)
            block.copyFrom (channel, 0, audio, std::min (channel, audio.getNumChannels() - 1), static_cast<int> (start), length);
    };
}

void MixThroughTaps::playBlocks (int count, const std::function<void (int)>& beforeAnalyzer)
{
    juce::AudioBuffer<float> block (2, blockSize), sum (2, blockSize);
    juce::MidiBuffer midi;

    for (int played = 0; played < count; ++played)
    {
        sum.clear();

        for (size_t track = 0; track < taps.size(); ++track)
        {
            if (transport.rolling)
                tracks[track] (block, position);
            else
                block.clear();

            // Summed before the tap runs, as processBlock works in the same buffer and could
            // change what the analyzer hears.
            for (int channel = 0; channel < 2; ++channel)
                sum.addFrom (channel, 0, block, channel, 0, blockSize);

            taps[track]->processBlock (block, midi);
        }

        if (beforeAnalyzer)
            beforeAnalyzer (played);

        // Set before the analyzer's block and advanced after it, so the play head reports the
        // block's first sample.
        transport.samples = position;
        analyzer->processBlock (sum, midi);
        position += transport.rolling ? blockSize : 0;
        elapsed += blockSize;
        // Worked out from the total rather than added up per block, so rounding does not build up.
        // At 48000 Hz a block of 1200 adds 25 ms.
        audioMs = startMs + static_cast<uint32_t> (static_cast<double> (elapsed) * 1000.0 / sampleRate);

        while (analyzer->runHop())
            ++steps;
    }
}

void MixThroughTaps::play (double seconds)
{
    playBlocks (static_cast<int> (seconds * sampleRate / blockSize));
}

std::unique_ptr<tsl::AnalysisSnapshot> MixThroughTaps::snapshot() const
{
    auto copy = std::make_unique<tsl::AnalysisSnapshot>();
    analyzer->copySnapshot (*copy);
    return copy;
}

uint32_t MixThroughTaps::audioClock() noexcept
{
    return audioMs.load();
}

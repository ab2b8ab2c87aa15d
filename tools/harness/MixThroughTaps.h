#pragma once

#include "plugin/TessaloomProcessor.h"

#include <functional>
#include <memory>
#include <vector>

/** Audio played through real plug-in instances in one process, as in a host: a tap on
    each track and an analyzer on their sum, played block by block and the analyzer stepped
    by hand as input arrives instead of by its own thread. While it lives, the registry keeps
    time by the audio played, so that a stalled machine cannot make a tap look gone between
    its block and the analyzer's hop. For tests, benchmarks and the documentation's pictures.

    [message thread; one at a time] */
class MixThroughTaps
{
public:
    /** Fills a block of a track's stereo audio that starts at position (in samples). */
    using TrackAudio = std::function<void (juce::AudioBuffer<float>& block, int64_t position)>;

    /** The analyzer is made first, prepared, and switched to its role with its thread stopped. */
    MixThroughTaps (double sampleRate, int blockSize);

    /** A new tap, prepared, playing audio. */
    TessaloomProcessor& addTap (TrackAudio audio);

    /** Audio that plays a recording from its start, and silence after its end. */
    static TrackAudio recording (juce::AudioBuffer<float> audio);

    /** Plays count blocks; beforeAnalyzer (given the block's number) runs after the taps'
        blocks and before the analyzer's. */
    void playBlocks (int count, const std::function<void (int block)>& beforeAnalyzer = {});

    /** Plays as many whole blocks as fit in seconds. */
    void play (double seconds);

    TessaloomProcessor& getAnalyzer() noexcept { return *analyzer; }
    TessaloomProcessor& getTap (int index) noexcept { return *taps[static_cast<size_t> (index)]; }
    int numTaps() const noexcept { return static_cast<int> (taps.size()); }

    /** The host's transport, as the analyzer's play head tells it. Rolling, the tracks play from
        the song's position on and it moves on with them; stopped, they play silence and it stays. */
    void setRolling (bool shouldRoll) noexcept { transport.rolling = shouldRoll; }
    /** Moves the song's position, as a jump or a loop does. */
    void locate (int64_t songPosition) noexcept { position = songPosition; }
    /** Takes the analyzer's play head away, as a host without one; the song still plays. */
    void removePlayHead();

    /** The song's position in samples, and the analysis steps played so far. */
    int64_t getPosition() const noexcept { return position; }
    int getSteps() const noexcept { return steps; }

    /** A copy of the analysis the analyzer published last. */
    std::unique_ptr<tsl::AnalysisSnapshot> snapshot() const;

    const double sampleRate;
    const int blockSize;

private:
    static uint32_t audioClock() noexcept;

    /** Tells the analyzer the song's position at the block it plays. */
    struct Transport : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override;

        bool rolling = true;
        int64_t samples = 0;
        double rate = 48000.0;
    };

    Transport transport;
    int64_t elapsed = 0;

    // The time of the audio played, carried on from one mix to the next so that it never goes back.
    static inline std::atomic<uint32_t> audioMs { 0 };
    const uint32_t startMs = audioMs.load();
    const TapRegistry::ScopedClock clock { TapRegistry::instance(), &audioClock };

    std::unique_ptr<TessaloomProcessor> analyzer;
    std::vector<std::unique_ptr<TessaloomProcessor>> taps;
    std::vector<TrackAudio> tracks;
    int64_t position = 0;
    int steps = 0;
};

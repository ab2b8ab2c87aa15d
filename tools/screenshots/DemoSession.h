#pragma once

#include "plugin/TessaloomProcessor.h"

#include <memory>
#include <vector>

/** The built-in demo song played through real plug-in instances in one
    process, as in a host: a tap on each of its four tracks (named and
    coloured) and an analyzer on their sum, stepped hop by hop. */
class DemoSession
{
public:
    static constexpr double kRate = 48000.0;
    static constexpr int kHop = 1200;

    explicit DemoSession (double seconds);

    /** Plays the next stretch of the song through the taps and the analyzer; false at its end. */
    bool play (double seconds);

    TessaloomProcessor& getAnalyzer() noexcept { return *analyzer; }
    TessaloomProcessor& getTap (int i) noexcept { return *taps[static_cast<size_t> (i)]; }

private:
    static uint32_t songClock() noexcept;

    // Played block by block here, the session keeps time by its song: a stalled machine
    // cannot make a tap look gone between its block and the analyzer's hop.
    static inline std::atomic<int64_t> songSamples { 0 };
    const TapRegistry::ScopedClock clock { TapRegistry::instance(), &songClock };
    std::vector<juce::AudioBuffer<float>> tracks;
    std::vector<std::unique_ptr<TessaloomProcessor>> taps;
    std::unique_ptr<TessaloomProcessor> analyzer;
    int position = 0;
};

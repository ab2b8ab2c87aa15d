#pragma once

#include "tools/harness/MixThroughTaps.h"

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

    TessaloomProcessor& getAnalyzer() noexcept { return mix.getAnalyzer(); }
    TessaloomProcessor& getTap (int index) noexcept { return mix.getTap (index); }

private:
    MixThroughTaps mix { kRate, kHop };
    int64_t length = 0;
};

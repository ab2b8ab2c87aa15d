#pragma once

#include "tools/cli/StemSource.h"

#include <vector>

namespace tsl::cli
{

/** A short song synthesised on the spot, the same on every run: Kick, Bass,
    Keys and Lead at 120 BPM. Bass and kick share the low end; keys and the
    vocal-like lead crowd each other's middle. */
std::vector<Stem> makeDemoMix (double sampleRate = 48000.0, double seconds = 30.0);

} // namespace tsl::cli

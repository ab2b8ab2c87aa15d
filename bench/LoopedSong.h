#pragma once

#include "tools/cli/StemSource.h"

#include <vector>

/** An 8-stem song at 48 kHz for the benchmarks: the demo's four stems looped,
    and the same four again half a loop later, for as long as asked. */
std::vector<tsl::cli::Stem> loopedSong (double seconds);

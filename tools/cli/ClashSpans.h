#pragma once

#include "tools/cli/OfflineAnalysis.h"

#include <utility>
#include <vector>

namespace tsl::cli
{

/** Where in the song one entry of the flagged list was flagged while the timeline followed it. */
struct ClashSpans
{
    /** The entry's index in the final flagged list. */
    int entry = 0;
    /** From and to, in seconds of the song. */
    std::vector<std::pair<double, double>> spans;
    /** The spans' share of the song, 0 to 1. */
    double share = 0.0;
};

/** For each entry of the final flagged list: the steps of the timeline whose own flagged list
    holds the same pair (the same covered track under the same masker) in an overlapping band,
    joined into spans as the song map joins them. */
std::vector<ClashSpans> clashSpans (const AnalysisSnapshot& final, const Timeline& timeline, double songSeconds);

} // namespace tsl::cli

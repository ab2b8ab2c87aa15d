/*
 * Finds, for the flagged entries of a snapshot, when in the song the timeline's map holds the same
 * clash.
 */
#include "tools/cli/ClashSpans.h"

namespace tsl::cli
{

std::vector<ClashSpans> clashSpans (const AnalysisSnapshot& final, const Timeline& timeline, double songSeconds)
{
    std::vector<ClashSpans> result;

    for (int entry = 0; entry < final.flaggedCount; ++entry)
    {
        const auto& clash = final.flagged[static_cast<size_t> (entry)];
        ClashSpans when;
        when.entry = entry;
        when.spans = timeline.map.spansOf ({ stemOwner (clash.maskedSlot), stemOwner (clash.maskerSlot),
                                             static_cast<int16_t> (clash.firstBand), static_cast<int16_t> (clash.lastBand), 0 },
                                           songSeconds);

        // Spans of 10 s and 20 s in a 120 s song give 0.25.
        for (const auto& [from, to] : when.spans)
            when.share += (to - from) / songSeconds;

        // Entries without spans are kept too, so result[i] belongs to flagged[i].
        result.push_back (std::move (when));
    }

    return result;
}

} // namespace tsl::cli

/*
 * Checks each final flagged entry against every moment of the timeline and turns the matching
 * moments into joined spans of the song, with their share of its length. An entry without a match
 * still gets a result, with no spans and share 0.
 */
#include "tools/cli/ClashSpans.h"

#include <algorithm>

namespace tsl::cli
{

std::vector<ClashSpans> clashSpans (const AnalysisSnapshot& final, const Timeline& timeline, double songSeconds)
{
    std::vector<ClashSpans> result;
    const auto step = timeline.stepSeconds;

    for (int entry = 0; entry < final.flaggedCount; ++entry)
    {
        const auto& clash = final.flagged[static_cast<size_t> (entry)];
        ClashSpans when;
        when.entry = entry;

        for (size_t k = 0; k < timeline.times.size(); ++k)
        {
            const auto same = std::any_of (timeline.flagged[k].begin(), timeline.flagged[k].end(), [&clash] (const FlaggedBand& f)
            {
                return f.maskedSlot == clash.maskedSlot && f.maskerSlot == clash.maskerSlot
                    && f.firstBand <= clash.lastBand && clash.firstBand <= f.lastBand;
            });

            if (! same)
                continue;

            const auto from = std::max (0.0, timeline.times[k] - step), to = std::min (songSeconds, timeline.times[k]);

            // With a step of 1, matches at 3 and 5 give 2 to 3 and 4 to 5, whose gap of 1 joins
            // them; at 3 and 6 the gap is 2 and they stay apart. The 1e-9 absorbs rounding.
            if (! when.spans.empty() && from - when.spans.back().second < 2.0 * step - 1e-9)
                when.spans.back().second = to;
            else
                when.spans.emplace_back (from, to);
        }

        for (const auto& [from, to] : when.spans)
            when.share += (to - from) / songSeconds;

        result.push_back (std::move (when));
    }

    return result;
}

} // namespace tsl::cli

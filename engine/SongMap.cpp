/*
 * Keeps the steps of a song sorted by index, so that a step is found by binary search and spans
 * come out in song order. Steps enter through record(), which stamps them from a running counter,
 * or through append(), which keeps the stamp they bring. Each change to the steps takes a fresh
 * version.
 */
#include "engine/SongMap.h"

#include <algorithm>
#include <atomic>

namespace tsl
{
namespace
{
/** Counted across every map: two maps that hold different steps never carry the same version. */
uint64_t nextVersion() noexcept
{
    static std::atomic<uint64_t> versions { 0 };
    return versions.fetch_add (1, std::memory_order_relaxed) + 1;
}
} // namespace

void SongMap::record (const SongStep& step)
{
    auto copy = step;
    copy.recorded = ++recordings;
    changes = nextVersion();

    const auto at = std::lower_bound (held.begin(), held.end(), copy.index, [] (const SongStep& s, int32_t index) { return s.index < index; });

    if (at != held.end() && at->index == copy.index)
    {
        *at = copy;
        return;
    }

    held.insert (at, copy);

    // The step just inserted has the newest stamp, so the one dropped is an older one, wherever it
    // lies in the song.
    if (held.size() > static_cast<size_t> (kMaxSteps))
        held.erase (std::min_element (held.begin(), held.end(), [] (const SongStep& a, const SongStep& b) { return a.recorded < b.recorded; }));
}

bool SongMap::append (const SongStep& step)
{
    if ((! held.empty() && step.index <= held.back().index) || held.size() >= static_cast<size_t> (kMaxSteps))
        return false;

    held.push_back (step);
    // Lifts the counter to the highest stamp brought in, so that the next record() counts as
    // newer: after stamps 7 and 5 it gives 8.
    recordings = std::max (recordings, step.recorded);
    changes = nextVersion();
    return true;
}

void SongMap::clear() noexcept
{
    held.clear();
    bandCount = 0;
    changes = nextVersion();
}

double SongMap::endSeconds() const noexcept
{
    return held.empty() ? 0.0 : static_cast<double> (held.back().index + 1) * stepSeconds;
}

std::vector<std::pair<double, double>> SongMap::spansOf (const SongClash& clash, double songSeconds) const
{
    std::vector<std::pair<double, double>> spans;

    for (const auto& step : held)
    {
        const auto* end = step.flagged.begin() + step.flaggedCount;
        const auto same = std::any_of (step.flagged.begin(), end, [&clash] (const SongClash& f)
        {
            return f.masked == clash.masked && f.masker == clash.masker && f.firstBand <= clash.lastBand && clash.firstBand <= f.lastBand;
        });

        if (! same)
            continue;

        const auto moment = static_cast<double> (step.index + 1) * stepSeconds;
        const auto from = std::max (0.0, moment - stepSeconds), to = std::min (songSeconds, moment);

        if (from >= to)
            continue;

        // With one-second steps, indices 3 and 5 give 3–4 and 5–6; the gap of 1 joins them into
        // 3–6. Indices 3 and 6 leave a gap of 2 and stay apart.
        if (! spans.empty() && from - spans.back().second < 2.0 * stepSeconds - 1e-9)
            spans.back().second = to;
        else
            spans.emplace_back (from, to);
    }

    return spans;
}

} // namespace tsl

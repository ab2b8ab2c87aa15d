/*
 * Builds the ranked list of clashes from the engine's accumulated coverage. buildFlaggedList
 * chooses what to compare, findRuns cuts each coverage curve into runs of adjacent strong bands
 * and appends them to a shared RunList, and the best entries are then copied out. Both methods
 * only read the engine. The choice of slots relies on analysedBefore, which integrate() sets at
 * the end of a hop.
 */
#include "engine/AnalysisEngine.h"

#include "engine/BandLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace tsl
{

namespace
{
constexpr float sameLevelDifference = 0.12f;

float ratioOrZero (float covered, float active) noexcept
{
    return active > AnalysisEngine::kMinimumActiveSum ? covered / active : 0.0f;
}
} // namespace

// A focusSlot of zero or more compares that track with the rest and ignores slots; a negative one
// compares the pairs within slots. out must have room for kMaxFlagged entries, and the return
// value says how many were written.
int AnalysisEngine::buildFlaggedList (const int32_t* slots, int count, int focusSlot, FlaggedBand* out) const noexcept
{
    if (bandCount == 0)
        return 0;

    RunList runs;
    const auto wasAnalysed = [this] (int slot)
    {
        return slot >= 0 && slot < kNumSlots && analysedBefore[static_cast<size_t> (slot)];
    };

    if (focusSlot >= 0)
    {
        if (wasAnalysed (focusSlot))
            findRuns (focusSlot, -1, runs);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j)
                if (wasAnalysed (slots[i]) && wasAnalysed (slots[j]))
                    findRuns (slots[i], slots[j], runs);
    }

    // Equal coverage is common (several runs at 100 %): ties go to the larger
    // covered fraction, then to the run found first, so that every standard
    // library ranks the same song the same way.
    std::array<int, kMaxRuns> order {};
    std::iota (order.begin(), order.begin() + runs.size, 0);
    const auto written = std::min (runs.size, kMaxFlagged);
    // Indices are sorted rather than entries, so the order of discovery survives for the last
    // tie-break.
    std::partial_sort (order.begin(), order.begin() + written, order.begin() + runs.size, [&runs] (int i, int j)
    {
        const auto& x = runs.entries[static_cast<size_t> (i)];
        const auto& y = runs.entries[static_cast<size_t> (j)];

        if (x.coverage != y.coverage)
            return x.coverage > y.coverage;

        if (x.coveredFraction != y.coveredFraction)
            return x.coveredFraction > y.coveredFraction;

        return i < j;
    });

    for (int k = 0; k < written; ++k)
        out[k] = runs.entries[static_cast<size_t> (order[static_cast<size_t> (k)])];

    return written;
}

void AnalysisEngine::findRuns (int first, int second, RunList& runs) const noexcept
{
    BandRow curve {};
    coverageCurve (first, second, curve.data());

    if (second >= 0)
    {
        BandRow reverse {};
        coverageCurve (second, first, reverse.data());

        // The higher direction counts in each band, so one run may hold bands where the first
        // track is covered and others where the second is.
        for (size_t i = 0; i < static_cast<size_t> (bandCount); ++i)
            curve[i] = std::max (curve[i], reverse[i]);
    }

    // A sixth of an octave in bands: 0, 1, 2 or 4 for 3, 6, 12 or 24 bands per octave.
    const auto gap = bandsPerOctave (settings.bandsIndex) / 6;
    const auto t1 = gradeThreshold (1);
    const auto t2 = gradeThreshold (2);
    const auto curveAt = [&curve] (int i) { return curve[static_cast<size_t> (i)]; };

    // Coverage often saturates over much of a run (a band whose leakage is above the floor
    // plays all the time): among equal maxima the peak is where the covered track is
    // loudest, where the clash is heard, rather than the lowest.
    const auto maskedLevel = [this, first, second] (int i)
    {
        const auto masked = second < 0 || coverage (first, second, i) >= coverage (second, first, i) ? first : second;
        return tracePower[static_cast<size_t> (masked)][static_cast<size_t> (i)];
    };

    for (int band = 0; runs.size < kMaxRuns && band < bandCount; ++band)
    {
        if (curveAt (band) < t2)
            continue;

        // A run bridges grade-1 bands within gap bands of its last strong band.
        int last = band, peak = band;

        for (int j = band + 1; j < bandCount; ++j)
        {
            if (curveAt (j) >= t2)
            {
                last = j;

                if (curveAt (j) > curveAt (peak) || (curveAt (j) == curveAt (peak) && maskedLevel (j) > maskedLevel (peak)))
                    peak = j;
            }
            else if (j - last > gap || curveAt (j) < t1)
            {
                // With a gap of 2 and the last strong band at 10, grade-1 bands 11 and 12 are
                // passed over and a strong band 13 extends the run, but a grade-1 band 13 ends it.
                break;
            }
        }

        auto& entry = runs.entries[static_cast<size_t> (runs.size++)];
        entry = FlaggedBand {};
        entry.firstBand = band;
        entry.lastBand = last;
        entry.peakBand = peak;
        entry.lowHz = bandLowHz[static_cast<size_t> (band)];
        entry.highHz = bandHighHz[static_cast<size_t> (last)];
        entry.peakHz = bandCentreHz[static_cast<size_t> (peak)];
        entry.coverage = curveAt (peak);
        entry.grade = gradeFor (curveAt (peak));

        const auto peakRow = static_cast<size_t> (peak);

        if (second < 0)
        {
            entry.maskedSlot = first;
            entry.maskerSlot = -1;
            entry.coveredFraction = ratioOrZero (restCoveredSum[static_cast<size_t> (first)][peakRow], restActiveSum[static_cast<size_t> (first)][peakRow]);
        }
        else
        {
            // The direction that covers more at the peak names the masked track, and a tie goes to
            // first, as in maskedLevel. Values of 0.80 and 0.72 lean by 0.08, under 0.12, so
            // sameLevel is set.
            const auto lean = coverage (first, second, peak) - coverage (second, first, peak);
            const auto masked = lean >= 0.0f ? first : second;
            const auto masker = lean >= 0.0f ? second : first;
            const auto loudest = loudestBand (masker);
            const auto index = pairIndex (masked, masker, peak);

            entry.maskedSlot = masked;
            entry.maskerSlot = masker;
            entry.sameLevel = std::abs (lean) < sameLevelDifference;
            entry.maskerSide = static_cast<int8_t> (loudest > last ? -1 : (loudest < band ? 1 : 0));
            entry.coveredFraction = ratioOrZero (pairCoveredSum[index], pairActiveSum[index]);
        }

        // The loop's increment moves on to the band after the run; trailing grade-1 bands are
        // looked at again but cannot start one, being below t2.
        band = last;
    }
}

} // namespace tsl

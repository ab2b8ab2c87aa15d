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

void AnalysisEngine::findRuns (int a, int b, RunList& runs) const noexcept
{
    BandRow curve {};
    coverageCurve (a, b, curve.data());

    if (b >= 0)
    {
        BandRow reverse {};
        coverageCurve (b, a, reverse.data());

        for (size_t i = 0; i < static_cast<size_t> (bandCount); ++i)
            curve[i] = std::max (curve[i], reverse[i]);
    }

    const auto gap = bandsPerOctave (settings.bandsIndex) / 6;
    const auto t1 = gradeThreshold (1);
    const auto t2 = gradeThreshold (2);
    const auto v = [&curve] (int i) { return curve[static_cast<size_t> (i)]; };

    for (int c = 0; runs.size < kMaxRuns && c < bandCount; ++c)
    {
        if (v (c) < t2)
            continue;

        // A run bridges grade-1 bands within gap bands of its last strong band.
        int last = c, peak = c;

        for (int j = c + 1; j < bandCount; ++j)
        {
            if (v (j) >= t2)
            {
                last = j;

                if (v (j) > v (peak))
                    peak = j;
            }
            else if (j - last > gap || v (j) < t1)
            {
                break;
            }
        }

        auto& entry = runs.entries[static_cast<size_t> (runs.size++)];
        entry = FlaggedBand {};
        entry.firstBand = c;
        entry.lastBand = last;
        entry.peakBand = peak;
        entry.lowHz = bandLowHz[static_cast<size_t> (c)];
        entry.highHz = bandHighHz[static_cast<size_t> (last)];
        entry.peakHz = bandCentreHz[static_cast<size_t> (peak)];
        entry.coverage = v (peak);
        entry.grade = gradeFor (v (peak));

        const auto p = static_cast<size_t> (peak);

        if (b < 0)
        {
            entry.maskedSlot = a;
            entry.maskerSlot = -1;
            entry.coveredFraction = ratioOrZero (restCoveredSum[static_cast<size_t> (a)][p], restActiveSum[static_cast<size_t> (a)][p]);
        }
        else
        {
            const auto d = coverage (a, b, peak) - coverage (b, a, peak);
            const auto masked = d >= 0.0f ? a : b;
            const auto masker = d >= 0.0f ? b : a;
            const auto loudest = loudestBand (masker);
            const auto index = pairIndex (masked, masker, peak);

            entry.maskedSlot = masked;
            entry.maskerSlot = masker;
            entry.sameLevel = std::abs (d) < sameLevelDifference;
            entry.maskerSide = static_cast<int8_t> (loudest > last ? -1 : (loudest < c ? 1 : 0));
            entry.coveredFraction = ratioOrZero (pairCoveredSum[index], pairActiveSum[index]);
        }

        c = last;
    }
}

} // namespace tsl

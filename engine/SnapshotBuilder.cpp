/*
 * Copies the engine's state after a step into one flat snapshot and works out the coverage curves,
 * pair maxima and flagged list from it. Slot presence is filled first because the pairs, the focus
 * and the matrix all depend on it. Fields that do not apply keep their earlier contents, so a
 * reader must go by the counts, presence flags and focusSlot.
 */
#include "engine/SnapshotBuilder.h"

#include <algorithm>

namespace tsl
{

void fillSnapshot (const AnalysisEngine& engine,
                   const int32_t* tickedSlots,
                   int tickedCount,
                   bool focusOn,
                   float cpuLoad,
                   AnalysisSnapshot& out) noexcept
{
    const auto bands = static_cast<size_t> (engine.bandCount);
    // Only the first bandCount entries are copied; later ones are left as they were.
    const auto copyBands = [bands] (const auto& from, auto& to) { std::copy_n (from.begin(), bands, to.begin()); };

    out.bandCount = engine.bandCount;
    copyBands (engine.bandCentreHz, out.bandCentreHz);
    copyBands (engine.bandLowHz, out.bandLowHz);
    copyBands (engine.bandHighHz, out.bandHighHz);
    copyBands (engine.ownTraceDb, out.ownLevelDb);

    for (size_t slot = 0; slot < kSnapshotSlots; ++slot)
    {
        out.slotPresent[slot] = engine.analysedNow[slot];

        if (out.slotPresent[slot])
            copyBands (engine.traceDb[slot], out.slotLevelDb[slot]);
    }

    const auto isPresent = [&out] (int slot) { return slot >= 0 && slot < kSnapshotSlots && out.slotPresent[static_cast<size_t> (slot)]; };

    // The count is limited before the copy, so that a longer list is cut to the array's size and a
    // negative count becomes an empty list.
    out.tickedCount = std::clamp (tickedCount, 0, kMaxTickedTracks);
    std::copy_n (tickedSlots, out.tickedCount, out.tickedSlots.begin());

    out.pairCount = 0;

    for (int i = 0; i < out.tickedCount; ++i)
        for (int j = i + 1; j < out.tickedCount; ++j)
        {
            const auto slotA = out.tickedSlots[static_cast<size_t> (i)];
            const auto slotB = out.tickedSlots[static_cast<size_t> (j)];

            // A ticked track without analysis is skipped, so pairs are packed without gaps and
            // their position does not reveal the ticking order; use slotA and slotB.
            if (! isPresent (slotA) || ! isPresent (slotB))
                continue;

            auto& pair = out.pairs[static_cast<size_t> (out.pairCount++)];
            pair.slotA = slotA;
            pair.slotB = slotB;

            engine.coverageCurve (slotA, slotB, pair.coverageAB.data());
            engine.coverageCurve (slotB, slotA, pair.coverageBA.data());
        }

    out.focusOn = focusOn;
    // Only the first ticked track can be the focus. If it is absent, the result is -1 even when a
    // later one is present.
    out.focusSlot = out.tickedCount > 0 && isPresent (out.tickedSlots[0]) ? out.tickedSlots[0] : -1;

    if (focusOn && out.focusSlot >= 0)
    {
        engine.restLevelsDb (out.focusSlot, out.restLevelDb.data());

        engine.coverageCurve (out.focusSlot, -1, out.focusCoverage.data());
    }

    for (int i = 0; i < kSnapshotSlots; ++i)
        for (int j = i + 1; j < kSnapshotSlots; ++j)
        {
            // This covers all slots, ticked or not. Since pairWorst() takes both directions, one
            // value serves both halves of the matrix; the diagonal is not written.
            const auto worst = isPresent (i) && isPresent (j) ? engine.pairWorst (i, j) : 0.0f;
            out.pairWorst[static_cast<size_t> (i)][static_cast<size_t> (j)] = worst;
            out.pairWorst[static_cast<size_t> (j)][static_cast<size_t> (i)] = worst;
        }

    for (int k = 1; k <= 3; ++k)
        out.gradeThreshold[static_cast<size_t> (k - 1)] = engine.gradeThreshold (k);

    // With focus on but no present focus track, the list is empty rather than falling back to the
    // ticked tracks.
    if (focusOn)
        out.flaggedCount = out.focusSlot >= 0 ? engine.buildFlaggedList (nullptr, 0, out.focusSlot, out.flagged.data()) : 0;
    else
        out.flaggedCount = engine.buildFlaggedList (out.tickedSlots.data(), out.tickedCount, -1, out.flagged.data());

    out.cpuLoad = cpuLoad;
    out.binHz = static_cast<float> (engine.sampleRate / engine.mainFftSize);
    out.sampleRate = static_cast<float> (engine.sampleRate);
    out.fftSize = engine.mainFftSize;
    out.hopSize = engine.hopSize;
    // The count continues from the value already in out, so each fill of the same snapshot gets a
    // new number.
    ++out.sequence;
}

} // namespace tsl

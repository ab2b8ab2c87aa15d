/*
 * Turns the band powers of each hop into coverage values between tracks. assessLevels() spreads
 * each track's power into excitation and rates how strongly its bands play; integrate() then folds
 * those levels into decaying sums for each ordered pair of tracks and for each track against the
 * rest, and the coverage methods divide those sums on request. An engine that follows another
 * calls takeLevels() in place of assessLevels(). analysedNow marks the slots of this hop and
 * analysedBefore those of the hop last integrated.
 */
#include "engine/AnalysisEngine.h"

#include "engine/CpuFeatures.h"
#include "engine/Decibels.h"
#include "engine/Restrict.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace tsl
{

namespace
{
constexpr float excitationReleaseSeconds = 0.08f;
constexpr float peakFallDbPerSecond = 4.0f;
constexpr float rampSeconds = 0.15f;
// Time constants for integIndex 0 to 4; holdIndex, one past the end, has none because its sums do
// not decay.
constexpr float integrationSeconds[] = { 0.5f, 1.0f, 2.0f, 4.0f, 8.0f };
constexpr int holdIndex = 5;

/** x limited to 0..1, branch-free and written in the form that vectorises to
    the fewest instructions (std::clamp's form costs twice as many). */
TSL_INLINE float clampToUnit (float x) noexcept
{
    x = x < 1.0f ? x : 1.0f;
    return 0.0f < x ? x : 0.0f;
}

/** How much a masker at maskerDb covers a masked band at maskedDb: none from
    12 dB below, 0.8 at equal level, all from 3 dB above; nothing under the floor. */
TSL_INLINE float cover (float maskerDb, float maskedDb, float floorDb) noexcept
{
    // A masker at -36 dB against a band at -30 dB gives (-6 + 12) / 15 = 0.4.
    const auto c = clampToUnit ((maskerDb - maskedDb + 12.0f) * (1.0f / 15.0f));
    return maskerDb < floorDb ? 0.0f : c;
}

/** The share of a band's playing time that is covered, weighted by how much
    it still plays and by the band's weighting; 0 before any playing. Full
    weight only after about 0.15 s of full playing has accumulated. */
inline float coverageOf (float coveredSum, float activeSum, float held, float weight, float hopSeconds) noexcept
{
    // The quotient is computed even when it is discarded, so that rows of
    // this function vectorise; a zero sum then gives a discarded NaN.
    const auto ramp = std::min (1.0f, activeSum * hopSeconds / rampSeconds);
    // With hops of 0.01 s, an active sum of 6 gives a ramp of 0.06 / 0.15 = 0.4; a covered sum of
    // 3, with held and weight at 1, then reads 0.5 × 0.4 = 0.2. From an active sum of 15 the ramp
    // stays at 1.
    const auto value = std::min (1.0f, coveredSum / activeSum * held * ramp * weight);
    return activeSum < AnalysisEngine::kMinimumActiveSum ? 0.0f : value;
}

void coverageRow (const float* TSL_RESTRICT covered, const float* TSL_RESTRICT active, const float* TSL_RESTRICT held,
                  const float* TSL_RESTRICT weight, float hopSeconds, size_t bands, float* TSL_RESTRICT out) noexcept
{
    for (size_t i = 0; i < bands; ++i)
        out[i] = coverageOf (covered[i], active[i], held[i], weight[i], hopSeconds);
}

/** One step of a track's sums against the rest, whose excitation is the
    total less the track's own. */
void accumulateRest (float* TSL_RESTRICT covered, float* TSL_RESTRICT active, const float* TSL_RESTRICT total,
                     const float* TSL_RESTRICT own, const float* TSL_RESTRICT ownDb, const float* TSL_RESTRICT playing,
                     size_t bands, float retain, float floorDb) noexcept
{
    for (size_t i = 0; i < bands; ++i)
    {
        // Rounding can leave the difference slightly below zero when this track makes up nearly
        // all of the total, and powerToDb takes no negative power.
        const auto otherDb = powerToDb (std::max (total[i] - own[i], 0.0f));
        // Both sums decay alike and grow only while the masked track plays, so a pause leaves
        // their ratio as it was.
        covered[i] = retain * covered[i] + playing[i] * cover (otherDb, ownDb[i], floorDb);
        active[i] = retain * active[i] + playing[i];
    }
}

/** One step of both directions of a pair's sums. A function of its own so
    that the promise that no two rows overlap reaches the vectoriser. */
TSL_INLINE void accumulatePairBody (float* TSL_RESTRICT coveredAB, float* TSL_RESTRICT activeAB,
                                    float* TSL_RESTRICT coveredBA, float* TSL_RESTRICT activeBA,
                                    const float* TSL_RESTRICT levelA, const float* TSL_RESTRICT levelB,
                                    const float* TSL_RESTRICT playingA, const float* TSL_RESTRICT playingB,
                                    size_t bands, float retain, float floorDb) noexcept
{
    for (size_t i = 0; i < bands; ++i)
    {
        coveredAB[i] = retain * coveredAB[i] + playingA[i] * cover (levelB[i], levelA[i], floorDb);
        activeAB[i] = retain * activeAB[i] + playingA[i];
        coveredBA[i] = retain * coveredBA[i] + playingB[i] * cover (levelA[i], levelB[i], floorDb);
        activeBA[i] = retain * activeBA[i] + playingB[i];
    }
}

#if TSL_AVX2_PATH
TSL_TARGET_AVX2 void accumulatePairAvx2 (float* coveredAB, float* activeAB, float* coveredBA, float* activeBA, const float* levelA, const float* levelB,
                                         const float* playingA, const float* playingB, size_t bands, float retain, float floorDb) noexcept
{
    accumulatePairBody (coveredAB, activeAB, coveredBA, activeBA, levelA, levelB, playingA, playingB, bands, retain, floorDb);
}
#endif

/** The pairs' loop is the step's largest outside the transforms at many taps. */
void accumulatePair (float* coveredAB, float* activeAB, float* coveredBA, float* activeBA, const float* levelA, const float* levelB,
                     const float* playingA, const float* playingB, size_t bands, float retain, float floorDb) noexcept
{
#if TSL_AVX2_PATH
    if (cpuHasAvx2())
        return accumulatePairAvx2 (coveredAB, activeAB, coveredBA, activeBA, levelA, levelB, playingA, playingB, bands, retain, floorDb);
#endif
    accumulatePairBody (coveredAB, activeAB, coveredBA, activeBA, levelA, levelB, playingA, playingB, bands, retain, floorDb);
}
} // namespace

// Each row's excitation is the weighted sum of the column powers in its range, taken at once when
// it rises and otherwise released by decay. Weights are stored by group: one SpreadColumn holds
// the weights of eight rows for one masker band.
void AnalysisEngine::spreadExcitation (const float* power, size_t n, float decay, float* exc) const noexcept
{
    // Eight rows' sums side by side over their joint range. Each row still adds
    // its own products in column order; outside its range it adds exact zeros
    // (the powers are finite), so every sum is the one a row alone would give.
    using Vector = juce::dsp::SIMDRegister<float>;
    constexpr auto lanes = static_cast<size_t> (kSpreadLanes);
    constexpr auto vectors = lanes / Vector::SIMDNumElements;
    static_assert (lanes % Vector::SIMDNumElements == 0 && alignof (SpreadColumn) >= Vector::SIMDRegisterSize);

    for (size_t group = 0, i0 = 0; i0 < n; ++group, i0 += lanes)
    {
        const auto* column = spreadGroups.data() + spreadGroupOffset[group];
        Vector sum[vectors] = {};

        for (auto j = static_cast<size_t> (spreadGroupFirst[group]); j <= static_cast<size_t> (spreadGroupLast[group]); ++j, ++column)
        {
            const auto level = Vector::expand (power[j]);

            for (size_t lane = 0; lane < vectors; ++lane)
                sum[lane] += Vector::fromRawArray (column->weight + lane * Vector::SIMDNumElements) * level;
        }

        // copyToRawArray needs memory aligned to the register size, which is 32 bytes with AVX.
        alignas (32) float sums[lanes];

        for (size_t lane = 0; lane < vectors; ++lane)
            sum[lane].copyToRawArray (sums + lane * Vector::SIMDNumElements);

        // The last group may reach past n: with 121 bands it starts at row 120, and just one of
        // its eight sums is used.
        for (size_t lane = 0; lane < lanes && i0 + lane < n; ++lane)
            exc[i0 + lane] = std::max (decay * exc[i0 + lane], sums[lane]);
    }
}

void AnalysisEngine::resetMaskingState() noexcept
{
    for (auto* rows : { &excitation, &activity, &heldActivity, &restCoveredSum, &restActiveSum })
        for (auto& row : *rows)
            row.fill (0.0f);

    for (auto& row : excitationDb)
        row.fill (silenceDb);

    for (auto& row : weightedDb)
        row.fill (0.0f);

    peakWeightedDb.fill (silenceDb);
    totalExcitation.fill (0.0f);
    analysedBefore.fill (false);
    std::fill (pairCoveredSum.begin(), pairCoveredSum.end(), 0.0f);
    std::fill (pairActiveSum.begin(), pairActiveSum.end(), 0.0f);
}

void AnalysisEngine::assess() noexcept
{
    assessLevels();
    integrate();
}

// Computes the levels of the slots from this hop's band powers. It must finish for all slots
// before integrate() starts, because the rest of a track is found by subtracting it from the
// complete totalExcitation.
void AnalysisEngine::assessLevels() noexcept
{
    if (bandCount == 0)
        return;

    const auto n = static_cast<size_t> (bandCount);
    const auto decay = std::exp (-hopSeconds / excitationReleaseSeconds);
    const auto floorDb = settings.floorDb;
    const auto depth = settings.depthDb;
    // With a depth of 24 dB the ramp is 18 dB wide: a band 15 dB under the peak is 9 dB above the
    // silent limit and plays at 9 / 18 = 0.5. Below a depth of 9 dB the width stays at 3 dB, which
    // keeps the divisor positive.
    const auto divisor = std::max (depth - 6.0f, 3.0f);

    if (ownAnalysed)
        updateOwnTrace();

    totalExcitation.fill (0.0f);

    for (int index = 0; index < kNumSlots; ++index)
    {
        const auto slot = static_cast<size_t> (index);

        if (! analysedNow[slot])
        {
            // A track that misses a hop loses its history, once: the following integrate() clears
            // its analysedBefore, so later empty hops skip the reset.
            if (analysedBefore[slot])
                resetSlot (index);

            continue;
        }

        auto& exc = excitation[slot];
        spreadExcitation (bandPower[slot].data(), n, decay, exc.data());

        auto loudest = silenceDb;

        // Row loops without a nested loop, so that they vectorise.
        for (size_t i = 0; i < n; ++i)
        {
            totalExcitation[i] += exc[i];
            excitationDb[slot][i] = powerToDb (exc[i]);
            weightedDb[slot][i] = excitationDb[slot][i] + weightOffsetDb[i];
        }

        for (size_t i = 0; i < n; ++i)
            loudest = std::max (loudest, weightedDb[slot][i]);

        updateTrace (index);
        // The peak follows a louder band at once and otherwise sinks by 4 dB a second, or 0.04 dB
        // per hop of 0.01 s, so bands stay judged against the recent peak through short quiet
        // passages.
        peakWeightedDb[slot] = std::max (peakWeightedDb[slot] - peakFallDbPerSecond * hopSeconds, loudest);

        // A band plays fully from 6 dB under the track's peak, not at all from depth dB under.
        const auto silentBelowDb = peakWeightedDb[slot] - depth;

        for (size_t i = 0; i < n; ++i)
        {
            // Computed whatever the floor says, so that the select vectorises.
            const auto level = clampToUnit ((weightedDb[slot][i] - silentBelowDb) / divisor);
            // The floor is compared with the unweighted level, while the activity itself comes
            // from the weighted one.
            activity[slot][i] = excitationDb[slot][i] < floorDb ? 0.0f : level;
        }
    }
}

// Copies another engine's levels of the same hop, for which both must share band count, main FFT
// size and hop size; otherwise nothing is touched. Held activity and the sums are not copied, as
// they depend on this engine's own integration time.
void AnalysisEngine::takeLevels (const AnalysisEngine& assessed) noexcept
{
    if (bandCount == 0 || assessed.bandCount != bandCount || assessed.mainFftSize != mainFftSize || assessed.hopSize != hopSize)
        return;

    const auto n = static_cast<std::ptrdiff_t> (bandCount);
    const auto copyRow = [n] (const BandRow& from, BandRow& to) { std::copy_n (from.begin(), n, to.begin()); };

    for (int index = 0; index < kNumSlots; ++index)
    {
        const auto slot = static_cast<size_t> (index);
        analysedNow[slot] = assessed.analysedNow[slot];

        if (! analysedNow[slot])
        {
            if (analysedBefore[slot])
                resetSlot (index);

            continue;
        }

        for (auto rows : { &AnalysisEngine::bandPower, &AnalysisEngine::widePower, &AnalysisEngine::excitation, &AnalysisEngine::excitationDb,
                           &AnalysisEngine::weightedDb, &AnalysisEngine::tracePower, &AnalysisEngine::traceDb, &AnalysisEngine::activity })
            copyRow ((assessed.*rows)[slot], (this->*rows)[slot]);

        peakWeightedDb[slot] = assessed.peakWeightedDb[slot];
    }

    ownAnalysed = assessed.ownAnalysed;

    for (auto row : { &AnalysisEngine::ownBandPower, &AnalysisEngine::ownWidePower, &AnalysisEngine::ownTracePower, &AnalysisEngine::ownTraceDb })
        copyRow (assessed.*row, this->*row);

    copyRow (assessed.totalExcitation, totalExcitation);
}

void AnalysisEngine::integrate() noexcept
{
    if (bandCount == 0)
        return;

    const auto n = static_cast<size_t> (bandCount);
    const auto integ = std::clamp (settings.integIndex, 0, holdIndex);
    // For 2 s and hops of 0.01 s this is exp(-0.005), about 0.995, so a band playing fully settles
    // at an active sum near 200, which is 2 s of hops. Hold keeps everything with a factor of 1.
    const auto retain = integ == holdIndex ? 1.0f : std::exp (-hopSeconds / integrationSeconds[integ]);
    const auto floorDb = settings.floorDb;

    // Held activity jumps up with the playing and fades at the integration's rate, so the coverage
    // of a band that has gone quiet dies away with it rather than vanishing.
    for (size_t slot = 0; slot < static_cast<size_t> (kNumSlots); ++slot)
        if (analysedNow[slot])
            for (size_t i = 0; i < n; ++i)
                heldActivity[slot][i] = std::max (retain * heldActivity[slot][i], activity[slot][i]);

    for (int first = 0; first < kNumSlots; ++first)
    {
        const auto firstRow = static_cast<size_t> (first);

        if (! analysedNow[firstRow])
            continue;

        accumulateRest (restCoveredSum[firstRow].data(), restActiveSum[firstRow].data(), totalExcitation.data(),
                        excitation[firstRow].data(), excitationDb[firstRow].data(), activity[firstRow].data(), n, retain, floorDb);

        // Starting at first + 1 visits each pair once, as accumulatePair updates both directions.
        for (int second = first + 1; second < kNumSlots; ++second)
        {
            const auto secondRow = static_cast<size_t> (second);

            if (! analysedNow[secondRow])
                continue;

            accumulatePair (pairCoveredSum.data() + pairIndex (first, second, 0), pairActiveSum.data() + pairIndex (first, second, 0),
                            pairCoveredSum.data() + pairIndex (second, first, 0), pairActiveSum.data() + pairIndex (second, first, 0),
                            excitationDb[firstRow].data(), excitationDb[secondRow].data(), activity[firstRow].data(), activity[secondRow].data(),
                            n, retain, floorDb);
        }
    }

    // Comes last, since the next hop compares against it to find slots that have stopped, and the
    // flagged list and rest levels take it as the slots with results.
    analysedBefore = analysedNow;
}

// Restarts the coverage history while levels, traces and peaks carry on, so coverage reads 0 until
// enough playing has accumulated again.
void AnalysisEngine::resetStatistics() noexcept
{
    std::fill (pairCoveredSum.begin(), pairCoveredSum.end(), 0.0f);
    std::fill (pairActiveSum.begin(), pairActiveSum.end(), 0.0f);

    for (auto* rows : { &restCoveredSum, &restActiveSum, &heldActivity })
        for (auto& row : *rows)
            row.fill (0.0f);
}

void AnalysisEngine::resetSlot (int slot) noexcept
{
    if (slot < 0 || slot >= kNumSlots || bandCount == 0)
        return;

    const auto row = static_cast<size_t> (slot);

    for (auto* rows : { &bandPower, &widePower, &excitation, &activity, &heldActivity, &tracePower, &restCoveredSum, &restActiveSum })
        (*rows)[row].fill (0.0f);

    for (auto* rows : { &excitationDb, &weightedDb, &traceDb })
        (*rows)[row].fill (silenceDb);

    // The slot is cleared both as masked and as masker, or the next track there would inherit its
    // predecessor's effect on others. Each ordered pair owns a contiguous row of kMaxBands,
    // cleared in full.
    for (int partner = 0; partner < kNumSlots; ++partner)
    {
        std::fill_n (pairCoveredSum.begin() + static_cast<std::ptrdiff_t> (pairIndex (slot, partner, 0)), kMaxBands, 0.0f);
        std::fill_n (pairActiveSum.begin() + static_cast<std::ptrdiff_t> (pairIndex (slot, partner, 0)), kMaxBands, 0.0f);
        std::fill_n (pairCoveredSum.begin() + static_cast<std::ptrdiff_t> (pairIndex (partner, slot, 0)), kMaxBands, 0.0f);
        std::fill_n (pairActiveSum.begin() + static_cast<std::ptrdiff_t> (pairIndex (partner, slot, 0)), kMaxBands, 0.0f);
    }

    peakWeightedDb[row] = silenceDb;
}

float AnalysisEngine::coverageAgainstRest (int masked, int band) const noexcept
{
    const auto row = static_cast<size_t> (masked);
    const auto i = static_cast<size_t> (band);
    return coverageOf (restCoveredSum[row][i], restActiveSum[row][i], heldActivity[row][i], weightFactor[i], hopSeconds);
}

float AnalysisEngine::coverage (int masked, int masker, int band) const noexcept
{
    const auto index = pairIndex (masked, masker, band);
    const auto i = static_cast<size_t> (band);
    return coverageOf (pairCoveredSum[index], pairActiveSum[index], heldActivity[static_cast<size_t> (masked)][i], weightFactor[i], hopSeconds);
}

// A negative masker selects the sums against the rest. out must hold bandCount values, each
// computed by the same formula as coverage() or coverageAgainstRest().
void AnalysisEngine::coverageCurve (int masked, int masker, float* out) const noexcept
{
    const auto row = static_cast<size_t> (masked);
    const auto* covered = masker < 0 ? restCoveredSum[row].data() : pairCoveredSum.data() + pairIndex (masked, masker, 0);
    const auto* active = masker < 0 ? restActiveSum[row].data() : pairActiveSum.data() + pairIndex (masked, masker, 0);
    coverageRow (covered, active, heldActivity[row].data(), weightFactor.data(), hopSeconds, static_cast<size_t> (bandCount), out);
}

float AnalysisEngine::pairWorst (int first, int second) const noexcept
{
    BandRow ab, ba;
    coverageCurve (first, second, ab.data());
    coverageCurve (second, first, ba.data());
    float worst = 0.0f;

    for (size_t i = 0; i < static_cast<size_t> (bandCount); ++i)
        worst = std::max ({ worst, ab[i], ba[i] });

    return worst;
}

float AnalysisEngine::gradeThreshold (int k) const noexcept
{
    // At a sensitivity of 0.5 the thresholds are 0.25, 0.50 and 0.75; at 1.0 they drop by 0.2 to
    // 0.05, 0.30 and 0.55.
    return (0.5f - settings.sensitivity) * 0.4f + 0.25f * static_cast<float> (std::clamp (k, 1, 3));
}

// Tries the strictest grade first, so the first threshold met is the highest: at sensitivity 0.5,
// a value of 0.6 misses 0.75, passes 0.50 and gets grade 2.
int AnalysisEngine::gradeFor (float value) const noexcept
{
    for (int k = 3; k >= 1; --k)
        if (value >= gradeThreshold (k))
            return k;

    return 0;
}

int AnalysisEngine::loudestBand (int slot) const noexcept
{
    const auto& trace = tracePower[static_cast<size_t> (slot)];
    int loudest = 0;

    // The strict comparison keeps the lowest of equally loud bands, so a silent track gives band
    // 0.
    for (int i = 1; i < bandCount; ++i)
        if (trace[static_cast<size_t> (i)] > trace[static_cast<size_t> (loudest)])
            loudest = i;

    return loudest;
}

// Sums traces as powers before converting, so two equal tracks read about 3 dB above one, and with
// no other track the result is -120 dB. A negative focusSlot leaves none out.
void AnalysisEngine::restLevelsDb (int focusSlot, float* out) const noexcept
{
    for (size_t i = 0; i < static_cast<size_t> (bandCount); ++i)
    {
        float sum = 0.0f;

        for (int index = 0; index < kNumSlots; ++index)
            if (index != focusSlot && analysedBefore[static_cast<size_t> (index)])
                sum += tracePower[static_cast<size_t> (index)][i];

        out[i] = powerToDb (sum);
    }
}

} // namespace tsl

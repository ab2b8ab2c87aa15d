/*
 * Checks how the engine turns coverage between tracks into a ranked list of flagged runs of bands,
 * without passing it any audio. The helpers write the covered and active sums, the held activity
 * and the analysed marks straight into a configured engine, and build() then asks it for the list.
 * Since the inputs are exact, each test can predict where a run starts, ends and peaks, which runs
 * are dropped and how ties fall. The first tests cover pairs of tracks; the last ones also cover a
 * focus track against the rest of the mix.
 */
#include "engine/AnalysisEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tsl;

namespace
{
constexpr float kActive = 100.0f;  // enough playing for the 0.15 s ramp to be complete

// The index picks the band resolution: the cases below use 0 for 1/3 octave, 2 for 1/12 and 3 for
// 1/24. Runs are bridged differently at each, so a test's band numbers and gaps only hold for the
// index it passes.
std::unique_ptr<AnalysisEngine> flatEngine (int bandsIndex)
{
    EngineSettings s;
    s.bandsIndex = bandsIndex;
    s.weighting = weightingFlat;
    auto engine = std::make_unique<AnalysisEngine>();
    engine->reconfigure (48000.0, s);
    return engine;
}

/** Makes coverage (masked, masker, band) read value, with the masked band fully held. */
void setCoverage (AnalysisEngine& engine, int masked, int masker, int band, float value)
{
    // The masked slot comes first: swapping the two arguments addresses the opposite direction,
    // which has sums of its own.
    const auto index = AnalysisEngine::pairIndex (masked, masker, band);
    engine.pairCoveredSum[index] = value * kActive;
    engine.pairActiveSum[index] = kActive;
    engine.heldActivity[static_cast<size_t> (masked)][static_cast<size_t> (band)] = 1.0f;
}

// Puts values[k] at firstBand + k for one direction only. Bands outside the curve and the opposite
// direction keep what they had, which is no coverage in a new engine.
void setCurve (AnalysisEngine& engine, int masked, int masker, int firstBand, const std::vector<float>& values)
{
    for (size_t k = 0; k < values.size(); ++k)
        setCoverage (engine, masked, masker, firstBand + static_cast<int> (k), values[k]);
}

// Only raises marks and never clears them. Without its mark a track yields no entries, however
// high its coverage.
void markAnalysed (AnalysisEngine& engine, std::initializer_list<int> slots)
{
    for (const auto s : slots)
        engine.analysedBefore[static_cast<size_t> (s)] = true;
}

// The list is written through a raw pointer, so the vector has the full kMaxFlagged entries before
// the call and is cut to the returned count afterwards. A focus of -1 asks for the pairs among
// slots alone.
std::vector<FlaggedBand> build (const AnalysisEngine& engine, std::vector<int32_t> slots, int focus = -1)
{
    std::vector<FlaggedBand> out (AnalysisEngine::kMaxFlagged);
    out.resize (static_cast<size_t> (engine.buildFlaggedList (slots.data(), static_cast<int> (slots.size()), focus, out.data())));
    return out;
}
} // namespace

TEST (FlaggedBands, NothingAnalysedOrNothingGradedGivesNoEntries)
{
    auto engine = flatEngine (2);
    setCurve (*engine, 0, 1, 40, { 0.9f });
    EXPECT_TRUE (build (*engine, { 0, 1 }).empty()) << "not analysed in the latest step";

    markAnalysed (*engine, { 0, 1 });
    EXPECT_EQ (build (*engine, { 0, 1 }).size(), 1u);

    // Overwrites the sums at band 40 instead of adding to them, so coverage drops from 0.9 to
    // 0.49, just short of what starts a run.
    setCurve (*engine, 0, 1, 40, { 0.49f });
    EXPECT_TRUE (build (*engine, { 0, 1 }).empty()) << "below grade 2";
    EXPECT_TRUE (build (*engine, { 0, -1, 1 }).empty());
}

struct GapCase
{
    int bandsIndex;
    std::vector<float> curve;
    // Number of separate entries expected once the short gaps have been bridged.
    size_t runs;
};

class GapBridging : public ::testing::TestWithParam<GapCase> {};

TEST_P (GapBridging, BridgesOnlyShortGradeOneStretches)
{
    const auto& c = GetParam();
    auto engine = flatEngine (c.bandsIndex);
    markAnalysed (*engine, { 2, 5 });
    // Only slot 2 is covered, so every entry counted comes from this curve and none from slot 5
    // being masked.
    setCurve (*engine, 2, 5, 10, c.curve);
    EXPECT_EQ (build (*engine, { 2, 5 }).size(), c.runs);
}

INSTANTIATE_TEST_SUITE_P (Cases, GapBridging, ::testing::Values (
    GapCase { 3, { 0.6f, 0.3f, 0.3f, 0.3f, 0.3f, 0.6f }, 1 },         // 1/24 octave: four bridging bands
    GapCase { 3, { 0.6f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.6f }, 2 },   // five split the run
    GapCase { 3, { 0.6f, 0.3f, 0.2f, 0.3f, 0.6f }, 2 },               // below threshold 1 always ends it
    GapCase { 0, { 0.6f, 0.3f, 0.6f }, 2 },                           // 1/3 octave bridges nothing
    GapCase { 2, { 0.6f, 0.3f, 0.3f, 0.6f }, 1 },                     // 1/12 octave bridges two
    GapCase { 2, { 0.6f, 0.3f, 0.3f, 0.3f, 0.6f }, 2 }));

TEST (FlaggedBands, ARunReportsItsExtentPeakAndWhoCoversWhom)
{
    auto engine = flatEngine (3);
    markAnalysed (*engine, { 2, 5 });
    setCurve (*engine, 2, 5, 10, { 0.6f, 0.3f, 0.3f, 0.3f, 0.3f, 0.8f, 0.8f, 0.55f });
    // The opposite direction gets its value at band 15, the run's peak, where the two tracks are
    // compared for sameLevel.
    setCoverage (*engine, 5, 2, 15, 0.2f);
    engine->tracePower[2][40] = 1.0f;  // the masker's own energy lies above the run

    const auto flags = build (*engine, { 2, 5 });
    ASSERT_EQ (flags.size(), 1u);
    const auto& f = flags[0];
    EXPECT_EQ (f.firstBand, 10);
    EXPECT_EQ (f.lastBand, 17);
    EXPECT_EQ (f.peakBand, 15) << "the first of equal maxima";
    EXPECT_FLOAT_EQ (f.coverage, 0.8f);
    EXPECT_EQ (f.grade, 3);
    EXPECT_EQ (f.maskedSlot, 2);
    EXPECT_EQ (f.maskerSlot, 5);
    EXPECT_FALSE (f.sameLevel) << "0.8 against 0.2";
    EXPECT_FLOAT_EQ (f.lowHz, engine->bandLowHz[10]);
    EXPECT_FLOAT_EQ (f.highHz, engine->bandHighHz[17]);
    EXPECT_FLOAT_EQ (f.peakHz, engine->bandCentreHz[15]);
    EXPECT_FLOAT_EQ (f.coveredFraction, 0.8f);

    // Slot 5's loudest band (band 0, all silent) lies below the run.
    EXPECT_EQ (f.maskerSide, 1);
    // The swap hands slot 5 the power of 1.0 at band 40, so its loudest band moves from below the
    // run (10 to 17) to above it and the side turns from 1 to -1.
    std::swap (engine->tracePower[2], engine->tracePower[5]);
    EXPECT_EQ (build (*engine, { 2, 5 })[0].maskerSide, -1);
    // 2.0 at band 12 beats the 1.0 at band 40, so the masker's loudest band is now inside the run,
    // which reads as 0.
    engine->tracePower[5][12] = 2.0f;
    EXPECT_EQ (build (*engine, { 2, 5 })[0].maskerSide, 0);
}

TEST (FlaggedBands, EqualCoverageNamesTheFirstTrackMaskedAtTheSameLevel)
{
    auto engine = flatEngine (2);
    markAnalysed (*engine, { 3, 7 });
    setCoverage (*engine, 3, 7, 50, 0.8f);
    setCoverage (*engine, 7, 3, 50, 0.8f);

    // The slots are passed as 7, 3 on purpose: the tie goes to the first in this list, not to the
    // lower slot number.
    const auto flags = build (*engine, { 7, 3 });
    ASSERT_EQ (flags.size(), 1u);
    EXPECT_EQ (flags[0].maskedSlot, 7);
    EXPECT_EQ (flags[0].maskerSlot, 3);
    EXPECT_TRUE (flags[0].sameLevel);
}

TEST (FlaggedBands, SortedWorstFirstAndCutToEight)
{
    auto engine = flatEngine (0);
    markAnalysed (*engine, { 0, 1, 2 });

    // Twelve separate runs of different strength across three pairs.
    for (int k = 0; k < 6; ++k)
    {
        setCoverage (*engine, 0, 1, 2 * k, 0.5f + 0.04f * static_cast<float> (k));
        setCoverage (*engine, 1, 2, 2 * k + 1, 0.52f + 0.04f * static_cast<float> (k));
    }

    const auto flags = build (*engine, { 0, 1, 2 });
    ASSERT_EQ (flags.size(), 8u);

    for (size_t i = 1; i < flags.size(); ++i)
        EXPECT_GE (flags[i - 1].coverage, flags[i].coverage);

    // One pair holds 0.50 to 0.70 and the other 0.52 to 0.72, both in steps of 0.04. Merged they
    // fall by 0.02 from 0.72, so the eighth is 0.58 and the four from 0.56 down are cut.
    EXPECT_NEAR (flags[0].coverage, 0.72f, 1e-5f);
    EXPECT_NEAR (flags[7].coverage, 0.58f, 1e-5f);
}

TEST (FlaggedBands, TiesGoToTheLargerCoveredFractionThenToTheRunFoundFirst)
{
    auto engine = flatEngine (0);
    markAnalysed (*engine, { 0, 1, 2 });

    // Twelve runs at 100 %, found pair by pair ((0, 1) before (1, 2)), band by band.
    for (int k = 0; k < 6; ++k)
    {
        setCoverage (*engine, 0, 1, 2 * k, 1.0f);
        setCoverage (*engine, 1, 2, 2 * k + 1, 1.0f);
    }

    const auto flags = build (*engine, { 0, 1, 2 });
    ASSERT_EQ (flags.size(), 8u);

    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (flags[i].peakBand, 2 * static_cast<int> (i));
        EXPECT_EQ (flags[i].maskedSlot, 0);
    }

    // The six runs of pair (0, 1) fill the first places, leaving two for pair (1, 2): its lowest
    // bands, 1 and 3.
    EXPECT_EQ (flags[6].peakBand, 1);
    EXPECT_EQ (flags[7].peakBand, 3);
    EXPECT_EQ (flags[7].maskedSlot, 1);

    // Equal coverage from 90 % covered while fully held, and from 100 %
    // covered while held 90 % of the time: the second one ranks first.
    auto tie = flatEngine (0);
    markAnalysed (*tie, { 0, 1 });
    setCoverage (*tie, 0, 1, 4, 0.9f);
    setCoverage (*tie, 0, 1, 10, 1.0f);
    // Has to follow setCoverage, which sets the held activity to 1. Coverage is then 1.0 × 0.9,
    // against 0.9 × 1.0 at band 4.
    tie->heldActivity[0][10] = 0.9f;

    const auto ranked = build (*tie, { 0, 1 });
    ASSERT_EQ (ranked.size(), 2u);
    // Compared exactly, because the covered fraction only decides between equal coverages; with
    // any difference the order below would prove nothing about it.
    ASSERT_EQ (ranked[0].coverage, ranked[1].coverage);
    EXPECT_EQ (ranked[0].peakBand, 10);
    EXPECT_EQ (ranked[1].peakBand, 4);
}

// Coverage saturates over a run where one track's leakage plays as long as the
// track itself: the peak is where the covered track is loudest, not the lowest band.
struct SaturatedCase
{
    const char* label;
    std::vector<float> curve;        // slot 2 covered by slot 5, from band 10
    std::vector<float> coveredLevel; // slot 2's display power, from band 10
    std::vector<float> coveringLevel;
    // An absolute band number, not an offset into the curve: 11 means the curve's second value.
    int peakBand;
};

class SaturatedRun : public ::testing::TestWithParam<SaturatedCase> {};

TEST_P (SaturatedRun, PeaksWhereTheCoveredTrackIsLoudestAmongEqualMaxima)
{
    const auto& c = GetParam();
    auto engine = flatEngine (3);
    markAnalysed (*engine, { 2, 5 });
    setCurve (*engine, 2, 5, 10, c.curve);

    // An empty list leaves the slot silent in all bands, so equal maxima then fall back to the
    // first one.
    for (size_t k = 0; k < c.coveredLevel.size(); ++k)
        engine->tracePower[2][10 + k] = c.coveredLevel[k];

    for (size_t k = 0; k < c.coveringLevel.size(); ++k)
        engine->tracePower[5][10 + k] = c.coveringLevel[k];

    const auto flags = build (*engine, { 2, 5 });
    // No curve in the cases drops below 0.6, so the bands form one unbroken run starting at band
    // 10.
    ASSERT_EQ (flags.size(), 1u);
    EXPECT_EQ (flags[0].firstBand, 10);
    EXPECT_EQ (flags[0].peakBand, c.peakBand);
    EXPECT_FLOAT_EQ (flags[0].peakHz, engine->bandCentreHz[static_cast<size_t> (c.peakBand)]);
    EXPECT_FLOAT_EQ (flags[0].coverage, *std::max_element (c.curve.begin(), c.curve.end()));
    EXPECT_EQ (flags[0].maskedSlot, 2);

    // The same run against the rest of the mix.
    auto rest = flatEngine (3);
    markAnalysed (*rest, { 2 });
    // The levels must be the same as in the pair's engine, since they decide which of the equal
    // maxima becomes the peak.
    rest->tracePower = engine->tracePower;

    for (size_t k = 0; k < c.curve.size(); ++k)
    {
        // Sums against the rest are indexed by slot and band directly, not through pairIndex.
        rest->restCoveredSum[2][10 + k] = c.curve[k] * kActive;
        rest->restActiveSum[2][10 + k] = kActive;
        rest->heldActivity[2][10 + k] = 1.0f;
    }

    // With no slots listed there are no pairs, so the one entry can only come from the focus track
    // against the rest.
    const auto focus = build (*rest, {}, 2);
    ASSERT_EQ (focus.size(), 1u);
    EXPECT_EQ (focus[0].peakBand, c.peakBand);
}

// In the third case 0.8 is reached at bands 11 and 12 with levels 0.1 and 0.3, so 12 wins,
// although band 13 is louder at 1.0 but covered only 0.7. Tests are named by index because
// GoogleTest names cannot hold the spaces and colons of the labels.
INSTANTIATE_TEST_SUITE_P (Cases, SaturatedRun, ::testing::Values (
    SaturatedCase { "all silent: the first", { 0.8f, 0.8f, 0.8f }, {}, {}, 10 },
    SaturatedCase { "the loudest of three", { 0.8f, 0.8f, 0.8f }, { 0.1f, 0.5f, 0.2f }, {}, 11 },
    SaturatedCase { "loud bands below the maximum do not count", { 0.6f, 0.8f, 0.8f, 0.7f }, { 0.9f, 0.1f, 0.3f, 1.0f }, {}, 12 },
    SaturatedCase { "the covering track's level does not count", { 0.8f, 0.8f, 0.8f }, { 0.1f, 0.2f, 0.1f }, { 5.0f, 0.0f, 9.0f }, 11 },
    SaturatedCase { "equal levels: the first", { 0.8f, 0.9f, 0.9f, 0.9f }, { 1.0f, 0.3f, 0.3f, 0.3f }, {}, 11 },
    SaturatedCase { "a unique maximum wins over a louder band", { 0.8f, 0.95f, 0.8f }, { 1.0f, 0.01f, 1.0f }, {}, 11 }),
    [] (const auto& param) { return "Case" + std::to_string (param.index); });

TEST (FlaggedBands, FocusAgainstTheRest)
{
    auto engine = flatEngine (2);
    engine->restCoveredSum[4][30] = 0.9f * kActive;
    engine->restActiveSum[4][30] = kActive;
    engine->heldActivity[4][30] = 1.0f;

    EXPECT_TRUE (build (*engine, {}, 4).empty()) << "the focus track was not analysed";

    markAnalysed (*engine, { 4 });
    // Slots 1 and 2 are listed but have no coverage between them, so they add nothing to the focus
    // entry.
    const auto flags = build (*engine, { 1, 2 }, 4);
    ASSERT_EQ (flags.size(), 1u);
    EXPECT_EQ (flags[0].maskedSlot, 4);
    // The rest of the mix is not a single slot, so the masker is -1, and the side and sameLevel
    // stay at 0 and false.
    EXPECT_EQ (flags[0].maskerSlot, -1);
    EXPECT_EQ (flags[0].maskerSide, 0);
    EXPECT_FALSE (flags[0].sameLevel);
    EXPECT_FLOAT_EQ (flags[0].coveredFraction, 0.9f);
}

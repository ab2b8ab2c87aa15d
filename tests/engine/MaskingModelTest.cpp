/*
 * Checks the masking model from band powers to coverage: when a band counts as playing, how much a
 * masker covers it, and how the running sums behind coverage build up, fade and are dropped. Most
 * tests skip the audio analysis: a step opens a hop, writes powers into the chosen slots, marks
 * those slots as analysed and calls assess, which updates levels and sums. With spreading off and
 * flat weighting the expected figures can be worked out by hand. The last tests compare fast
 * routes with plain ones and demand identical bits, since both must be interchangeable.
 */
#include "engine/AnalysisEngine.h"
#include "engine/CpuFeatures.h"
#include "engine/Decibels.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace tsl;

namespace
{
// The band that step plays and most tests read. It must lie inside the default layout together
// with band + 1, which serves as a band that never plays.
constexpr int band = 60;

/** Flat weighting and no spreading, so a band's excitation is its own power. */
std::unique_ptr<AnalysisEngine> plainEngine (int integIndex = 3, float floorDb = -70.0f)
{
    EngineSettings s;
    s.spreadMode = spreadOff;
    s.weighting = weightingFlat;
    s.integIndex = integIndex;
    s.floorDb = floorDb;
    auto engine = std::make_unique<AnalysisEngine>();
    engine->reconfigure (48000.0, s);
    return engine;
}

float dbToPower (float db)
{
    return std::pow (10.0f, db / 10.0f);
}

/** One step in which the given slots play one band at the given levels. */
void step (AnalysisEngine& engine, std::initializer_list<std::pair<int, float>> levelsDb)
{
    // Has to come before the slots are marked, since the marks belong to the hop being opened. A
    // slot missing from levelsDb stays unmarked, which costs it its history in assess.
    engine.beginHop();

    for (const auto& [slot, db] : levelsDb)
    {
        engine.bandPower[static_cast<size_t> (slot)].fill (0.0f);
        engine.bandPower[static_cast<size_t> (slot)][band] = dbToPower (db);
        // Both power rows get the same content, so no result can depend on which of the two the
        // model reads.
        engine.widePower[static_cast<size_t> (slot)] = engine.bandPower[static_cast<size_t> (slot)];
        engine.analysedNow[static_cast<size_t> (slot)] = true;
    }

    engine.assess();
}
} // namespace

TEST (MaskingModel, EqualSteadyTracksCoverEachOtherAtEightyPercent)
{
    auto engine = plainEngine();

    for (int i = 0; i < 200; ++i)
        step (*engine, { { 0, -10.0f }, { 1, -10.0f } });

    EXPECT_NEAR (engine->coverage (0, 1, band), 0.8f, 1e-4f);
    EXPECT_NEAR (engine->coverage (1, 0, band), 0.8f, 1e-4f);
    // With only two tracks the rest of track 0 is track 1 alone, so this figure must match the
    // pair's.
    EXPECT_NEAR (engine->coverageAgainstRest (0, band), 0.8f, 1e-4f);
    EXPECT_NEAR (engine->pairWorst (0, 1), 0.8f, 1e-4f);
    EXPECT_EQ (engine->coverage (0, 1, band + 1), 0.0f) << "a band that never played";
}

struct CoverCase
{
    float maskerDb, expected;
};

class CoverByLevel : public ::testing::TestWithParam<CoverCase> {};

TEST_P (CoverByLevel, FollowsTheLevelDifference)
{
    auto engine = plainEngine();
    const auto c = GetParam();

    for (int i = 0; i < 200; ++i)
        step (*engine, { { 0, -20.0f }, { 1, -20.0f + c.maskerDb } });

    EXPECT_NEAR (engine->coverage (0, 1, band), c.expected, 1e-4f);
}

// The expected values lie on the line (difference + 12) / 15, limited to 0 and 1: -6 dB gives 6 /
// 15 = 0.4, equal levels give 12 / 15 = 0.8, and +3 dB already gives 15 / 15 = 1.
INSTANTIATE_TEST_SUITE_P (Levels, CoverByLevel, ::testing::Values (
    CoverCase { -12.0f, 0.0f }, CoverCase { -20.0f, 0.0f }, CoverCase { -6.0f, 0.4f },
    CoverCase { 0.0f, 0.8f }, CoverCase { 3.0f, 1.0f }, CoverCase { 10.0f, 1.0f }));

TEST (MaskingModel, NothingBelowTheFloorPlaysOrCovers)
{
    auto engine = plainEngine (3, -70.0f);

    // Slot 1 is 15 dB above slot 0, which would mean full coverage if slot 0 were over the -70 dB
    // floor.
    for (int i = 0; i < 200; ++i)
        step (*engine, { { 0, -75.0f }, { 1, -60.0f }, { 2, -80.0f } });

    EXPECT_EQ (engine->activity[0][band], 0.0f);
    EXPECT_EQ (engine->coverage (0, 1, band), 0.0f) << "the masked band is below the floor";
    EXPECT_EQ (engine->coverage (1, 2, band), 0.0f) << "the masker is below the floor";
}

TEST (MaskingModel, ActivityFollowsTheDepthUnderTheTracksPeak)
{
    auto engine = plainEngine();
    engine->beginHop();
    engine->bandPower[0].fill (0.0f);
    engine->bandPower[0][10] = dbToPower (-3.0f);
    engine->bandPower[0][20] = dbToPower (-15.0f);
    engine->bandPower[0][30] = dbToPower (-33.0f);
    engine->analysedNow[0] = true;
    engine->assess();

    EXPECT_FLOAT_EQ (engine->peakWeightedDb[0], -3.0f);
    EXPECT_FLOAT_EQ (engine->activity[0][10], 1.0f);
    // This band is 12 dB under the peak of -3 dB and counts two thirds. The band at -33 dB is 30
    // dB under the peak and counts nothing, although it is far above the floor of -70 dB.
    EXPECT_NEAR (engine->activity[0][20], 12.0f / 18.0f, 1e-5f);
    EXPECT_EQ (engine->activity[0][30], 0.0f);

    // The peak falls 4 dB per second.
    engine->bandPower[0].fill (0.0f);
    engine->analysedNow[0] = true;
    engine->assess();
    // One hop is 0.025 s, so a silent step lowers the held peak by 0.1 dB, from -3 to -3.1.
    EXPECT_NEAR (engine->peakWeightedDb[0], -3.0f - 4.0f * 0.025f, 1e-5f);
}

TEST (MaskingModel, CoverageRampsOverTheFirstTenthsOfASecondAndHoldsUntilReset)
{
    auto engine = plainEngine (5);  // Hold

    // The ramp of 0.15 s spans six hops of 0.025 s, so step n shows n sixths of the steady 0.8:
    // about 0.133, 0.267 and 0.4.
    const float expected[] = { 0.8f / 6.0f, 0.8f * 2.0f / 6.0f, 0.8f * 3.0f / 6.0f };
    for (const auto e : expected)
    {
        step (*engine, { { 0, -10.0f }, { 1, -10.0f } });
        EXPECT_NEAR (engine->coverage (0, 1, band), e, 1e-5f);
    }

    for (int i = 0; i < 100; ++i)
        step (*engine, { { 0, -10.0f }, { 1, -10.0f } });

    // Each step adds an activity of 1: the 3 ramp steps and the 100 after them make 103.
    EXPECT_FLOAT_EQ (engine->pairActiveSum[AnalysisEngine::pairIndex (0, 1, band)], 103.0f) << "no decay with Hold";
    EXPECT_NEAR (engine->coverage (0, 1, band), 0.8f, 1e-5f);

    engine->resetStatistics();
    EXPECT_EQ (engine->coverage (0, 1, band), 0.0f);
    EXPECT_EQ (engine->coverageAgainstRest (1, band), 0.0f);
    EXPECT_EQ (engine->heldActivity[0][band], 0.0f);
    EXPECT_GT (engine->excitation[0][band], 0.0f) << "levels are kept";
}

// After a long clash stops, the covered share decays with the integration's time constant:
// the masked track plays on, so its playing sum stays at its steady value while the covered
// sum falls by exp (-t / tau). Once the masker's own release has passed, coverage shrinks by
// exactly e^-1 over each tau. With Hold nothing decays: the covered share is that of the
// whole song, so it shrinks as the time played without the masker grows.
TEST (MaskingModel, CoverageFadesWithTheIntegrationTimeAfterAClashStops)
{
    const struct
    {
        int integIndex;
        double tau;  // seconds; 0 for Hold
    } choices[] = { { 0, 0.5 }, { 1, 1.0 }, { 2, 2.0 }, { 3, 4.0 }, { 4, 8.0 }, { 5, 0.0 } };

    for (const auto& c : choices)
    {
        auto engine = plainEngine (c.integIndex);
        const auto hop = static_cast<double> (engine->hopSeconds);
        const auto hops = [hop] (double seconds) { return static_cast<int> (std::lround (seconds / hop)); };
        const auto hold = c.tau == 0.0;
        // Twelve time constants bring the sums to within about e^-12 of their steady values, so
        // the fade starts from a settled 0.8. With Hold there is nothing to settle, and 4 s are
        // 160 hops.
        const auto clash = hops (hold ? 4.0 : 12.0 * c.tau), release = hops (0.5), span = hops (hold ? 2.0 : c.tau);

        for (int i = 0; i < clash; ++i)
            step (*engine, { { 0, -10.0f }, { 1, -10.0f } });

        ASSERT_NEAR (engine->coverage (0, 1, band), 0.8f, 1e-3f) << c.integIndex;

        // The masker falls silent (still analysed); half a second lets its excitation's release end.
        for (int i = 0; i < release; ++i)
            step (*engine, { { 0, -10.0f }, { 1, -200.0f } });

        // Measured only after the release, so that the ratio below shows the decay of the sums
        // alone. The masker was fed -200 dB rather than left out, because a skipped slot would
        // lose its sums and coverage would drop to 0 at once.
        const auto before = static_cast<double> (engine->coverage (0, 1, band));

        for (int i = 0; i < span; ++i)
            step (*engine, { { 0, -10.0f }, { 1, -200.0f } });

        const auto after = static_cast<double> (engine->coverage (0, 1, band));
        // With Hold the covered sum stands still while the playing sum counts every step: (160 +
        // 20) / (160 + 20 + 80) is about 0.69. Otherwise the rounded hop count is turned back into
        // seconds, which gives about e^-1, or 0.37.
        const auto expectedRatio = hold ? static_cast<double> (clash + release) / (clash + release + span)
                                        : std::exp (-span * hop / c.tau);
        EXPECT_NEAR (after / before, expectedRatio, 2e-3) << "integration choice " << c.integIndex;

        // The release still covers a little: between the pure fall from the stop and the
        // same fall from a quarter of a second later.
        const auto fallen = [&] (double seconds)
        {
            // Coverage if the masker had stopped covering at once and the given time had passed
            // since. For a time constant of 0.5 s this is about 0.29 after 0.5 s and 0.49 after
            // 0.25 s, and the measured value must lie between them.
            return hold ? 0.8 * clash / (clash + hops (seconds)) : 0.8 * std::exp (-seconds / c.tau);
        };
        EXPECT_GE (before, fallen (0.5) - 1e-3) << c.integIndex;
        EXPECT_LE (before, fallen (0.25) + 1e-3) << c.integIndex;
    }
}

TEST (MaskingModel, ASlotSkippedForOneStepLosesItsHistory)
{
    auto engine = plainEngine();

    for (int i = 0; i < 50; ++i)
        step (*engine, { { 0, -10.0f }, { 1, -10.0f }, { 2, -10.0f } });

    ASSERT_GT (engine->coverage (0, 1, band), 0.0f);
    ASSERT_GT (engine->coverage (1, 2, band), 0.0f);

    // Slot 1 is left out for a single step. Its sums must go in both roles, as masked and as
    // masker, while the pair of 0 and 2 carries on.
    step (*engine, { { 0, -10.0f }, { 2, -10.0f } });
    EXPECT_EQ (engine->coverage (0, 1, band), 0.0f);
    EXPECT_EQ (engine->coverage (1, 0, band), 0.0f);
    EXPECT_EQ (engine->coverage (2, 1, band), 0.0f);
    EXPECT_EQ (engine->peakWeightedDb[1], silenceDb);
    EXPECT_EQ (engine->traceDb[1][band], silenceDb);
    EXPECT_GT (engine->coverage (0, 2, band), 0.0f) << "the others keep theirs";
}

TEST (MaskingModel, GradesFollowTheSensitivity)
{
    auto engine = plainEngine();
    // Starts from the engine's own settings so that updateSettings changes the sensitivity and
    // nothing else.
    EngineSettings s = engine->settings;

    // The thresholds stay 0.25 apart and move together: going from the middle setting to full
    // sensitivity lowers each by 0.2, going to zero raises each by 0.2.
    const std::pair<float, std::array<float, 3>> cases[] = {
        { 0.5f, { 0.25f, 0.5f, 0.75f } }, { 1.0f, { 0.05f, 0.30f, 0.55f } }, { 0.0f, { 0.45f, 0.70f, 0.95f } }
    };

    for (const auto& [sensitivity, thresholds] : cases)
    {
        s.sensitivity = sensitivity;
        engine->updateSettings (s);

        for (int k = 1; k <= 3; ++k)
            EXPECT_NEAR (engine->gradeThreshold (k), thresholds[static_cast<size_t> (k - 1)], 1e-6f);
    }

    s.sensitivity = 0.5f;
    engine->updateSettings (s);
    // A grade above 3 is treated as 3. The checks after it show that a threshold belongs to the
    // grade it opens: exactly 0.25 is already grade 1.
    EXPECT_EQ (engine->gradeThreshold (9), engine->gradeThreshold (3));
    EXPECT_EQ (engine->gradeFor (0.2f), 0);
    EXPECT_EQ (engine->gradeFor (0.25f), 1);
    EXPECT_EQ (engine->gradeFor (0.6f), 2);
    EXPECT_EQ (engine->gradeFor (0.75f), 3);
}

TEST (MaskingModel, LoudestBandAndTheRestsLevels)
{
    auto engine = plainEngine();
    step (*engine, { { 4, -10.0f } });
    EXPECT_EQ (engine->loudestBand (4), band);
    EXPECT_EQ (engine->loudestBand (5), 0) << "all equal: band 0";

    std::array<float, AnalysisEngine::kMaxBands> levels {};
    engine->restLevelsDb (4, levels.data());
    for (int i = 0; i < engine->bandCount; ++i)
        ASSERT_EQ (levels[static_cast<size_t> (i)], silenceDb) << "the focus track is the only one";

    // Slot 7 is now the only track besides the focus, so the rest's level must be that track's
    // level alone, without the louder slot 4.
    step (*engine, { { 4, -10.0f }, { 7, -16.0f } });
    engine->restLevelsDb (4, levels.data());
    EXPECT_NEAR (levels[band], powerToDb (engine->tracePower[7][band]), 1e-5f);
}

// The whole-row queries the flagged list and the snapshot use must give the
// band queries' values exactly, silent bands (no playing yet: 0) included.
TEST (MaskingModel, CoverageCurvesEqualTheBandQueries)
{
    auto engine = std::make_unique<AnalysisEngine>();
    engine->reconfigure (48000.0, {});
    juce::Random random (5);

    for (int i = 0; i < 40; ++i)
    {
        engine->beginHop();

        for (int slot : { 2, 7, 9 })
        {
            // Slot 9 joins late, so its pair sums differ from its sums against the rest.
            if (slot == 9 && i < 15)
                continue;

            auto& row = engine->bandPower[static_cast<size_t> (slot)];
            row.fill (0.0f);

            // Only the lower half of the bands ever plays; the upper half stays silent to test the
            // case with no playing time.
            for (int b = 0; b < engine->bandCount / 2; ++b)
                row[static_cast<size_t> (b)] = random.nextFloat() * random.nextFloat() * 0.1f;

            engine->widePower[static_cast<size_t> (slot)] = row;
            engine->analysedNow[static_cast<size_t> (slot)] = true;
        }

        engine->assess();
    }

    AnalysisEngine::BandRow curve {};
    int nonZero = 0;

    for (const auto& [masked, masker] : { std::pair { 2, 7 }, { 7, 2 }, { 9, 2 }, { 2, 9 }, { 7, -1 }, { 9, -1 } })
    {
        // A masker of -1 asks for coverage against the rest. The comparison below is exact, as the
        // row query must agree with the single-band query to the last bit.
        engine->coverageCurve (masked, masker, curve.data());

        for (int b = 0; b < engine->bandCount; ++b)
        {
            const auto expected = masker < 0 ? engine->coverageAgainstRest (masked, b) : engine->coverage (masked, masker, b);
            ASSERT_EQ (curve[static_cast<size_t> (b)], expected) << masked << " " << masker << " " << b;
            nonZero += expected > 0.0f ? 1 : 0;
        }
    }

    // Guards against a pass in which both queries return nothing but zeros.
    EXPECT_GT (nonZero, 100);
    EXPECT_EQ (curve[static_cast<size_t> (engine->bandCount - 1)], 0.0f);
}

TEST (MaskingModel, SpreadInLanesGivesEveryBandItsOwnSum)
{
    // Rows are summed eight at a time over their joint range; each must still
    // be the plain sum of its own row, to the bit, in every layout and mode.
    juce::Random random (7);

    for (const int spread : { spreadOff, spreadCritical, spreadWide })
        for (int bands = 0; bands < 4; ++bands)
        {
            EngineSettings s;
            s.spreadMode = spread;
            s.bandsIndex = bands;
            AnalysisEngine engine;
            engine.reconfigure (48000.0, s);
            const auto n = static_cast<size_t> (engine.bandCount);
            std::vector<float> power (n), before (n), excitation (n);

            for (size_t j = 0; j < n; ++j)
            {
                // About a quarter of the inputs are zero and the others span twelve decades, from
                // 1e-10 to 100. Over such a range a different order of additions would show up in
                // the rounding.
                power[j] = random.nextInt (4) == 0 ? 0.0f : std::pow (10.0f, random.nextFloat() * 12.0f - 10.0f);
                before[j] = excitation[j] = std::pow (10.0f, random.nextFloat() * 12.0f - 10.0f);
            }

            const auto decay = 0.7f;
            // The excitation is updated in place, which is why the old values were also kept in
            // before.
            engine.spreadExcitation (power.data(), n, decay, excitation.data());

            for (size_t i = 0; i < n; ++i)
            {
                float sum = 0.0f;

                // Adds in ascending order over the row's own range only. Float sums depend on
                // their order, and a lane that let in anything from its neighbours' wider range
                // would differ here.
                for (auto j = static_cast<size_t> (engine.spreadFirst[i]); j <= static_cast<size_t> (engine.spreadLast[i]); ++j)
                {
                    // Two statements, so that no compiler fuses them into one rounding.
                    const auto product = engine.spreadMatrix[i * n + j] * power[j];
                    sum += product;
                }

                // The new excitation is the larger of the decayed old value and the fresh sum, so
                // a band rises at once but falls no faster than the decay allows.
                ASSERT_EQ (excitation[i], std::max (decay * before[i], sum)) << "spread " << spread << ", layout " << bands << ", band " << i;
            }
        }
}

TEST (MaskingModel, TheWidePathsAnalyseToTheSameBitsAsThePlainOnes)
{
    if (! cpuHasAvx2())
        GTEST_SKIP() << "this processor runs the plain paths only";

    // Four stereo tracks of partials and noise, through band analysis and the
    // masking update, once on each path.
    constexpr int tracks = 4, steps = 12;
    EngineSettings s;
    AnalysisEngine probe;
    probe.reconfigure (48000.0, s);
    // The last step starts 11 hops in, which leaves mainFftSize samples and one spare hop behind
    // it. The probe engine exists only to supply these two sizes.
    const auto size = static_cast<size_t> (probe.mainFftSize + steps * probe.hopSize);
    std::vector<std::vector<float>> left (tracks, std::vector<float> (size)), right (tracks, std::vector<float> (size));
    juce::Random random (3);

    for (size_t t = 0; t < tracks; ++t)
        for (size_t i = 0; i < size; ++i)
        {
            // Each track's tone is a multiple of 0.002 radians per sample, about 15 Hz at 48 kHz
            // for the first, so the tracks lie close together and cover each other.
            const auto tone = std::sin (0.002f * static_cast<float> ((t + 1) * (i % 100000)));
            left[t][i] = 0.5f * tone + 0.05f * (random.nextFloat() - 0.5f);
            right[t][i] = (t == 0 ? 0.5f : 0.4f) * tone + (t == 0 ? 0.0f : 0.05f * (random.nextFloat() - 0.5f));
        }

    left[0] = right[0]; // a mono track: its side transform is skipped on both paths

    const auto run = [&] (bool plain)
    {
        // The switch lives outside the engine, so it is set before the engine is built and holds
        // for the whole run.
        usePlainPathsOnly (plain);
        auto engine = std::make_unique<AnalysisEngine>();
        engine->reconfigure (48000.0, s);

        for (int k = 0; k < steps; ++k)
        {
            const auto offset = static_cast<size_t> (k * engine->hopSize);
            engine->beginHop();

            for (int t = 0; t < tracks; ++t)
                engine->analyseTrack (t, left[static_cast<size_t> (t)].data() + offset, right[static_cast<size_t> (t)].data() + offset, 1.0f);

            engine->assess();
        }

        // Put back before returning, so that the wide run and later tests are not left on the
        // plain paths.
        usePlainPathsOnly (false);
        return engine;
    };

    const auto plain = run (true);
    const auto wide = run (false);

    for (size_t t = 0; t < tracks; ++t)
    {
        EXPECT_EQ (plain->bandPower[t], wide->bandPower[t]) << "track " << t;
        EXPECT_EQ (plain->excitation[t], wide->excitation[t]) << "track " << t;
    }

    EXPECT_EQ (plain->pairCoveredSum, wide->pairCoveredSum);
    EXPECT_EQ (plain->pairActiveSum, wide->pairActiveSum);
    // Two engines that found no coverage at all would also compare equal, so at least one covered
    // sum must be above zero.
    EXPECT_GT (*std::max_element (wide->pairCoveredSum.begin(), wide->pairCoveredSum.end()), 0.0f) << "the tracks must cover each other";
}

#include "engine/FftPlanner.h"
#include "plugin/ProcessorTestSupport.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/DemoMix.h"
#include "tools/cli/OfflineAnalysis.h"
#include "tools/cli/SlidingWindow.h"
#include "tools/harness/MixThroughTaps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using namespace tsl::cli;

constexpr double kRate = 48000.0;
constexpr int kHop = 1200;

std::vector<Stem> demoStems (double seconds)
{
    return makeDemoMix (kRate, seconds);
}

juce::AudioBuffer<float> stereoOf (Stem& stem, int length)
{
    juce::AudioBuffer<float> audio (2, length);
    stem.source->readNext (audio, length);
    return audio;
}

TEST (SlidingWindow, HoldsTheNewestSamplesContiguouslyAcrossTheWrap)
{
    SlidingWindow window (8);
    std::vector<float> left (21), right (21);

    for (size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<float> (i + 1), right[i] = -static_cast<float> (i + 1);

    window.push (left.data(), right.data(), 3);
    const float firstLeft[] = { 0, 0, 0, 0, 0, 1, 2, 3 };
    EXPECT_TRUE (std::equal (firstLeft, firstLeft + 8, window.left()));

    // 5 + 13 more: the window wraps twice, once inside one push.
    window.push (left.data() + 3, right.data() + 3, 5);
    window.push (left.data() + 8, right.data() + 8, 13);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (window.left()[i], static_cast<float> (14 + i));
        EXPECT_EQ (window.right()[i], -static_cast<float> (14 + i));
    }
}

/** The demo song played through real taps into an analyzer, block by block, against the
    command line's offline analysis of the same stems: the same bits. With stallMidSong the
    machine stalls for 0.6 s between the taps' blocks and the analyzer's hop half way through,
    longer than a tap may stay silent before it is dropped. */
void expectThePluginShowsTheOfflineAnalysis (bool stallMidSong)
{
    // 2 s = 80 hops: an even count, so the plug-in's last step publishes (every 30 ms = every second hop).
    constexpr int kBlocks = 80;
    auto stems = demoStems (2.0);
    ASSERT_EQ (stems.front().lengthInSamples, kBlocks * kHop);

    // The plug-in: a tap per stem, an analyzer on their sum, stepped once per hop-sized block.
    MixThroughTaps mix (kRate, kHop);
    auto* analyzer = &mix.getAnalyzer();
    analyzer->setParamPlain ("integ", 5.0f);

    std::vector<TessaloomProcessor*> taps;
    std::vector<int32_t> offlineTicked;

    for (auto& stem : stems)
    {
        taps.push_back (&mix.addTap (MixThroughTaps::recording (stereoOf (stem, kBlocks * kHop))));
        analyzer->setTicked (taps.back()->getUid(), true);
        offlineTicked.push_back (static_cast<int32_t> (offlineTicked.size()));
    }

    // Configures before any input, so the first hop is analysed as offline.
    // The planner's measurements finish first, so both sides run the same plans.
    EXPECT_FALSE (analyzer->runHop());
    juce::SharedResourcePointer<tsl::FftPlanner> planner;
    planner->waitUntilIdle();

    mix.playBlocks (kBlocks, [stallMidSong] (int block)
    {
        if (stallMidSong && block == kBlocks / 2)
            std::this_thread::sleep_for (std::chrono::milliseconds (600));
    });
    ASSERT_EQ (mix.getSteps(), kBlocks) << "one step a block";

    auto shown = std::make_unique<tsl::AnalysisSnapshot>();
    analyzer->copySnapshot (*shown);

    auto settings = analyzer->readEngineSettings();
    auto offlineStems = demoStems (2.0);
    const auto run = analyseStems (offlineStems, settings, offlineTicked, false);
    const auto& offline = *run.snapshot;

    EXPECT_EQ (run.hops, 80);
    ASSERT_EQ (offline.bandCount, shown->bandCount);

    for (size_t s = 0; s < stems.size(); ++s)
    {
        const auto slot = static_cast<size_t> (taps[s]->getSlotIndex());
        ASSERT_TRUE (shown->slotPresent[slot]);

        for (size_t band = 0; band < static_cast<size_t> (offline.bandCount); ++band)
            ASSERT_EQ (offline.slotLevelDb[s][band], shown->slotLevelDb[slot][band]) << "stem " << s << " band " << band;
    }

    for (size_t band = 0; band < static_cast<size_t> (offline.bandCount); ++band)
        ASSERT_EQ (offline.ownLevelDb[band], shown->ownLevelDb[band]) << band;

    ASSERT_EQ (offline.pairCount, shown->pairCount);

    for (size_t p = 0; p < static_cast<size_t> (offline.pairCount); ++p)
        for (size_t band = 0; band < static_cast<size_t> (offline.bandCount); ++band)
        {
            ASSERT_EQ (offline.pairs[p].coverageAB[band], shown->pairs[p].coverageAB[band]);
            ASSERT_EQ (offline.pairs[p].coverageBA[band], shown->pairs[p].coverageBA[band]);
        }

    ASSERT_GT (offline.flaggedCount, 0) << "the demo has clashes";
    ASSERT_EQ (offline.flaggedCount, shown->flaggedCount);

    const auto slotOfStem = [&taps] (int32_t stem) { return stem < 0 ? -1 : taps[static_cast<size_t> (stem)]->getSlotIndex(); };

    for (size_t f = 0; f < static_cast<size_t> (offline.flaggedCount); ++f)
    {
        const auto& a = offline.flagged[f];
        const auto& b = shown->flagged[f];
        EXPECT_EQ (slotOfStem (a.maskedSlot), b.maskedSlot);
        EXPECT_EQ (slotOfStem (a.maskerSlot), b.maskerSlot);
        EXPECT_EQ (std::make_tuple (a.firstBand, a.lastBand, a.peakBand, a.grade, a.sameLevel, a.maskerSide),
                   std::make_tuple (b.firstBand, b.lastBand, b.peakBand, b.grade, b.sameLevel, b.maskerSide));
        EXPECT_EQ (a.coverage, b.coverage);
        EXPECT_EQ (a.coveredFraction, b.coveredFraction);
    }
}

TEST (OfflineAnalysis, PublishesWhatTheAnalyzerPluginShowsForTheSameSong)
{
    expectThePluginShowsTheOfflineAnalysis (false);
}

TEST (OfflineAnalysis, AStalledMachineChangesNothingInAHarnessWithItsOwnClock)
{
    expectThePluginShowsTheOfflineAnalysis (true);
}

// Run again, and with the stems analysed side by side on two and on five
// threads (one per stem and one for the master): the same bits every time.
TEST (OfflineAnalysis, TheDemoIsTheSameOnEveryRunAndClashesWhereItShould)
{
    const std::vector<int32_t> ticked { 0, 1, 2, 3 };
    auto first = demoStems (6.0);
    const auto a = analyseStems (first, CliOptions::defaultSettings(), ticked, false);

    for (const int threads : { 1, 2, 5 })
    {
        auto again = demoStems (6.0);
        const auto b = analyseStems (again, CliOptions::defaultSettings(), ticked, false, {}, threads);

        ASSERT_EQ (a.snapshot->flaggedCount, b.snapshot->flaggedCount) << threads;
        EXPECT_EQ (0, std::memcmp (a.snapshot->flagged.data(), b.snapshot->flagged.data(), sizeof (tsl::FlaggedBand) * static_cast<size_t> (a.snapshot->flaggedCount))) << threads;
        EXPECT_EQ (a.snapshot->slotLevelDb, b.snapshot->slotLevelDb) << threads;
        EXPECT_EQ (a.snapshot->pairWorst, b.snapshot->pairWorst) << threads;
        EXPECT_EQ (a.snapshot->ownLevelDb, b.snapshot->ownLevelDb) << threads;
        EXPECT_EQ (a.loudestBand, b.loudestBand) << threads;
    }

    // Kick = 0, Bass = 1, Keys = 2, Lead = 3.
    bool bassAndKickLow = false, keysAndLeadMiddle = false;

    for (int f = 0; f < a.snapshot->flaggedCount; ++f)
    {
        const auto& flag = a.snapshot->flagged[static_cast<size_t> (f)];
        const auto pair = std::make_pair (std::min (flag.maskedSlot, flag.maskerSlot), std::max (flag.maskedSlot, flag.maskerSlot));
        bassAndKickLow |= pair == std::make_pair (0, 1) && flag.lowHz < 100.0f && flag.grade >= 2;
        keysAndLeadMiddle |= pair == std::make_pair (2, 3) && flag.highHz > 500.0f && flag.lowHz < 3000.0f && flag.grade >= 2;
    }

    EXPECT_TRUE (bassAndKickLow);
    EXPECT_TRUE (keysAndLeadMiddle);
}

} // namespace

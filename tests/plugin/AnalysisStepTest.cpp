#include "ProcessorTestSupport.h"
#include "RealtimeGuard.h"
#include "engine/BusyPlanner.h"
#include "tools/harness/MixThroughTaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
constexpr double twoPi = 6.283185307179586;

using Signal = std::function<float (int64_t sample)>;

// A thump around 60 Hz twice a second, a bass line from 40 to 120 Hz, and
// keys from 300 Hz to 3 kHz.
float kick (int64_t n)
{
    const auto t = static_cast<double> (n % 24000) / kRate;
    return static_cast<float> (0.8 * std::exp (-t * 6.0) * std::sin (twoPi * 60.0 * t));
}

float bass (int64_t n)
{
    const auto t = static_cast<double> (n) / kRate;
    return static_cast<float> (0.3 * std::sin (twoPi * 55.0 * t) + 0.3 * std::sin (twoPi * 62.0 * t) + 0.2 * std::sin (twoPi * 110.0 * t));
}

float keys (int64_t n)
{
    const auto t = static_cast<double> (n) / kRate;
    double x = 0.0;
    for (const auto f : { 392.0, 494.0, 587.0, 784.0, 1175.0, 2349.0 })
        x += 0.08 * std::sin (twoPi * f * t);
    return static_cast<float> (x);
}

/** Taps that each play a signal on both channels, and an analyzer on their sum. */
struct Mix : MixThroughTaps
{
    Mix() : MixThroughTaps (kRate, kBlock) {}

    TessaloomProcessor& addTap (Signal signal)
    {
        return MixThroughTaps::addTap ([signal = std::move (signal)] (juce::AudioBuffer<float>& block, int64_t start)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto sample = signal (start + i);
                block.setSample (0, i, sample);
                block.setSample (1, i, sample);
            }
        });
    }
};
} // namespace

TEST (AnalysisStep, FlagsTheBassAgainstTheKickAndNothingAgainstTheKeys)
{
    Mix mix;
    auto& kickTap = mix.addTap (kick);
    auto& bassTap = mix.addTap (bass);
    auto& keysTap = mix.addTap (keys);
    mix.getAnalyzer().setTicked (kickTap.getUid(), true);
    mix.getAnalyzer().setTicked (bassTap.getUid(), true);
    mix.getAnalyzer().setTicked (keysTap.getUid(), true);

    mix.play (4.0);
    // One step per 25 ms hop; the first call only configures and starts from the newest input.
    EXPECT_EQ (mix.getSteps(), (static_cast<int> (4.0 * kRate) - kBlock) / 1200);

    const auto s = *mix.snapshot();
    const auto kickSlot = kickTap.getSlotIndex(), bassSlot = bassTap.getSlotIndex(), keysSlot = keysTap.getSlotIndex();
    EXPECT_TRUE (s.slotPresent[static_cast<size_t> (kickSlot)] && s.slotPresent[static_cast<size_t> (bassSlot)] && s.slotPresent[static_cast<size_t> (keysSlot)]);
    EXPECT_EQ (s.bandCount, 121);
    EXPECT_EQ (s.fftSize, 8192);
    EXPECT_EQ (s.hopSize, 1200);
    EXPECT_GT (s.sequence, 0);

    ASSERT_EQ (s.tickedCount, 3);
    EXPECT_EQ (s.tickedSlots[0], kickSlot);
    ASSERT_EQ (s.pairCount, 3);
    EXPECT_EQ (std::make_pair (s.pairs[0].slotA, s.pairs[0].slotB), std::make_pair (kickSlot, bassSlot));
    EXPECT_EQ (std::make_pair (s.pairs[1].slotA, s.pairs[1].slotB), std::make_pair (kickSlot, keysSlot));
    EXPECT_EQ (std::make_pair (s.pairs[2].slotA, s.pairs[2].slotB), std::make_pair (bassSlot, keysSlot));

    bool bassAndKick = false;

    for (int f = 0; f < s.flaggedCount; ++f)
    {
        const auto& flag = s.flagged[static_cast<size_t> (f)];
        const auto involves = [&flag] (int slot) { return flag.maskedSlot == slot || flag.maskerSlot == slot; };
        EXPECT_FALSE (involves (kickSlot) && involves (keysSlot)) << "kick and keys do not overlap";

        if (involves (kickSlot) && involves (bassSlot) && flag.lowHz < 120.0f && flag.highHz > 40.0f)
            bassAndKick = true;
    }

    EXPECT_TRUE (bassAndKick) << "flagged entries: " << s.flaggedCount;
    EXPECT_GT (s.pairWorst[static_cast<size_t> (kickSlot)][static_cast<size_t> (bassSlot)], s.gradeThreshold[1]);
    EXPECT_LT (s.pairWorst[static_cast<size_t> (kickSlot)][static_cast<size_t> (keysSlot)], s.gradeThreshold[0]);
    EXPECT_GT (s.ownLevelDb[20], -60.0f) << "the analyzer's own input (the mix) is analysed";
}

TEST (AnalysisStep, WithoutTapsOnlyTheOwnInputIsAnalysed)
{
    Mix mix;
    mix.getAnalyzer().setTicked (0x1234, true);
    mix.addTap (keys).setParamPlain ("mute", 1.0f);
    mix.play (0.5);

    const auto s = *mix.snapshot();
    for (const auto present : s.slotPresent)
        ASSERT_FALSE (present);

    EXPECT_EQ (s.tickedCount, 0) << "an owner no active slot holds is left out";
    EXPECT_EQ (s.flaggedCount, 0);
    EXPECT_EQ (s.pairCount, 0);
    EXPECT_GT (*std::max_element (s.ownLevelDb.begin(), s.ownLevelDb.begin() + s.bandCount), -40.0f);
}

TEST (AnalysisStep, FocusWithTheFirstTickedTrackAbsentFlagsNothing)
{
    Mix mix;
    auto& first = mix.addTap (kick);
    auto& second = mix.addTap (bass);
    auto& third = mix.addTap (bass);
    mix.getAnalyzer().setTicked (first.getUid(), true);
    mix.getAnalyzer().setTicked (second.getUid(), true);
    mix.getAnalyzer().setTicked (third.getUid(), true);
    mix.getAnalyzer().setParamPlain ("focus", 1.0f);
    first.setParamPlain ("mute", 1.0f);
    mix.play (2.0);

    const auto s = *mix.snapshot();
    EXPECT_TRUE (s.focusOn);
    EXPECT_EQ (s.focusSlot, -1);
    EXPECT_EQ (s.flaggedCount, 0);
    EXPECT_EQ (s.pairCount, 1) << "the two present tracks still form a pair";
}

TEST (AnalysisStep, ResetAndStructuralChangesTakeEffectOnTheNextStep)
{
    Mix mix;
    auto& a = mix.addTap (bass);
    auto& b = mix.addTap (bass);
    mix.getAnalyzer().setTicked (a.getUid(), true);
    mix.getAnalyzer().setTicked (b.getUid(), true);
    mix.play (2.0);

    const auto slotA = static_cast<size_t> (a.getSlotIndex()), slotB = static_cast<size_t> (b.getSlotIndex());
    ASSERT_GT (mix.snapshot()->pairWorst[slotA][slotB], 0.5f);

    // RESET is consumed before the next step's assessment: one step of new coverage only.
    mix.getAnalyzer().requestReset();
    mix.play (0.05);
    EXPECT_LT (mix.snapshot()->pairWorst[slotA][slotB], 0.3f);
    EXPECT_FALSE (mix.getAnalyzer().isResetRequested());

    mix.play (2.0);
    ASSERT_GT (mix.snapshot()->pairWorst[slotA][slotB], 0.5f);

    // A new window reconfigures on the next step (once the planner is free:
    // a busy planner is the next test's case): history and levels start again.
    juce::SharedResourcePointer<tsl::FftPlanner> planner;
    planner->waitUntilIdle();
    mix.getAnalyzer().setParamPlain ("window", 0.0f);
    mix.play (0.05);
    EXPECT_LT (mix.snapshot()->pairWorst[slotA][slotB], 0.3f);
}

// A new PRECISION plans new transforms. While the planner is busy (a long
// measurement), the audio thread goes on without waiting or allocating and the
// old analysis stays on screen; the step the planner frees runs the new layout.
TEST (AnalysisStep, APrecisionChangeWaitsForABusyPlannerWithoutBlockingAudio)
{
    Mix mix;
    auto& a = mix.addTap (bass);
    mix.addTap (keys);
    mix.getAnalyzer().setTicked (a.getUid(), true);
    mix.play (0.5);
    ASSERT_EQ (mix.getAnalyzer().currentPrecision(), 1);
    ASSERT_EQ (mix.snapshot()->bandCount, 121);

    // The first layout's measurements finish first: the test's own hold is
    // then the only thing the step can find the planner busy with.
    juce::SharedResourcePointer<tsl::FftPlanner> planner;
    planner->waitUntilIdle();

    {
        BusyPlanner busy;
        mix.getAnalyzer().applyPrecision (3);

        juce::AudioBuffer<float> block (2, kBlock);
        juce::MidiBuffer midi;
        fillNoise (block, 3);

        for (int b = 0; b < 20; ++b)
        {
            for (auto* p : { &mix.getTap (0), &mix.getTap (1), &mix.getAnalyzer() })
            {
                const RealtimeGuard guard;
                p->processBlock (block, midi);
                EXPECT_EQ (guard.allocations(), 0);
                EXPECT_EQ (guard.locks(), 0);
            }

            EXPECT_FALSE (mix.getAnalyzer().runHop());
        }

        EXPECT_EQ (mix.snapshot()->bandCount, 121);
    }

    const auto stepsBefore = mix.getSteps();
    mix.play (0.05);
    EXPECT_GT (mix.getSteps(), stepsBefore);
    EXPECT_EQ (mix.snapshot()->bandCount, 241);
}

TEST (AnalysisStep, ATapAtAnotherSampleRateIsLeftOut)
{
    Mix mix;
    auto& other = mix.addTap (bass);
    other.prepareToPlay (44100.0, kBlock);
    auto& same = mix.addTap (keys);
    mix.play (0.5);

    const auto s = *mix.snapshot();
    EXPECT_FALSE (s.slotPresent[static_cast<size_t> (other.getSlotIndex())]);
    EXPECT_TRUE (s.slotPresent[static_cast<size_t> (same.getSlotIndex())]);
    EXPECT_TRUE (same.isLinked());
}

// The real arrangement: the analyzer's own thread paced by its input, each tap
// and the analyzer fed from a thread of its own at about real time, and the
// analyzer destroyed while its thread runs. Run under ThreadSanitizer too.
TEST (AnalysisThread, AnalysesLiveTapsFedFromTheirOwnThreads)
{
    std::vector<std::unique_ptr<TessaloomProcessor>> taps;
    for (int i = 0; i < 2; ++i)
    {
        taps.push_back (std::make_unique<TessaloomProcessor>());
        taps.back()->prepareToPlay (kRate, kBlock);
    }

    auto analyzer = std::make_unique<TessaloomProcessor>();
    switchRole (*analyzer, true);
    analyzer->prepareToPlay (kRate, kBlock);
    ASSERT_TRUE (analyzer->isAnalysisThreadRunning());
    analyzer->setTicked (taps[0]->getUid(), true);
    analyzer->setTicked (taps[1]->getUid(), true);

    std::atomic<bool> stopTaps { false }, stopAnalyzer { false };
    std::vector<std::thread> audioThreads;
    const std::vector<std::pair<TessaloomProcessor*, std::atomic<bool>*>> players {
        { taps[0].get(), &stopTaps }, { taps[1].get(), &stopTaps }, { analyzer.get(), &stopAnalyzer }
    };

    for (const auto& [p, stop] : players)
        audioThreads.emplace_back ([stop = stop, p = p]
        {
            juce::AudioBuffer<float> block (2, kBlock);
            juce::MidiBuffer midi;
            int64_t position = 0;

            while (! *stop)
            {
                for (int i = 0; i < kBlock; ++i)
                    block.setSample (0, i, bass (position + i)), block.setSample (1, i, bass (position + i));

                p->processBlock (block, midi);
                position += kBlock;
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        });

    tsl::AnalysisSnapshot snapshot;
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    do
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        analyzer->copySnapshot (snapshot);
    }
    while (snapshot.pairCount < 1 && juce::Time::getMillisecondCounter() < deadline);

    EXPECT_TRUE (snapshot.slotPresent[static_cast<size_t> (taps[0]->getSlotIndex())]);
    EXPECT_TRUE (snapshot.slotPresent[static_cast<size_t> (taps[1]->getSlotIndex())]);
    EXPECT_EQ (snapshot.tickedCount, 2);
    EXPECT_EQ (snapshot.pairCount, 1);
    EXPECT_GT (snapshot.sequence, 0);
    EXPECT_TRUE (taps[0]->isLinked());

    // The host stops calling the analyzer, then destroys it while its analysis
    // thread still runs and the taps still play.
    stopAnalyzer = true;
    audioThreads.back().join();
    audioThreads.pop_back();
    analyzer.reset();

    stopTaps = true;

    for (auto& t : audioThreads)
        t.join();
}

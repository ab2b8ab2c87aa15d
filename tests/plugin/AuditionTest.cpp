/*
 * Runs several tap processors and one analyzer in a single process and checks what the analyzer
 * puts out while its audition is held. A Session builds the processors and holds the key, and a
 * test then picks sources through the selection, the ticked list or parameters. Audio moves in
 * rounds: the taps process a block first, then the analyzer replaces its own input with a mix of
 * what they played. Because the output cross-fades, level checks read it after enough rounds have
 * passed. The later tests repeat this with allocation and lock counting, with noise at several
 * rates and block sizes, and with taps on their own threads.
 */
#include "ProcessorTestSupport.h"
#include "RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

/** Three taps playing constants 0.1, 0.2 and 0.4, and an analyzer whose own input is silent. */
struct Session
{
    std::vector<std::unique_ptr<TessaloomProcessor>> taps;
    std::unique_ptr<TessaloomProcessor> analyzer;
    // Every subset of these levels has a different sum, so one output value tells which taps were
    // mixed: 0.3 can only be the first two, 0.6 only the last two.
    std::vector<float> levels { 0.1f, 0.2f, 0.4f };

    explicit Session (int analyzerChannels = 2, double rate = kRate)
    {
        for (size_t i = 0; i < levels.size(); ++i)
        {
            taps.push_back (std::make_unique<TessaloomProcessor>());
            taps.back()->prepareToPlay (rate, 512);
        }

        analyzer = std::make_unique<TessaloomProcessor>();
        // The bus layout is set before prepareToPlay, so the processor is prepared for the channel
        // count that the rounds will pass in.
        analyzer->setBusesLayout (layoutOf (analyzerChannels));
        switchRole (*analyzer, true);
        analyzer->prepareToPlay (rate, 512);
        analyzer->releaseResources();  // no analysis thread: the test is about the output
        analyzer->prepareToPlay (rate, 512);
        analyzer->releaseResources();
        // The key is down from the start, so the fade into the audition begins with the first
        // block a test renders. A test that needs the released state must release it before
        // rendering.
        analyzer->setAuditionHeld (true);
    }

    /** One round: every tap plays a block, then the analyzer renders its own; returns its output. */
    juce::AudioBuffer<float> round (int blockSize, float input = 0.0f, int channels = 2)
    {
        juce::MidiBuffer midi;

        // The taps run before the analyzer, so the samples it needs for this round are already
        // written when it mixes.
        for (size_t t = 0; t < taps.size(); ++t)
        {
            juce::AudioBuffer<float> block (2, blockSize);
            block.clear();
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (block.getWritePointer (c), levels[t], blockSize);
            taps[t]->processBlock (block, midi);
        }

        juce::AudioBuffer<float> out (channels, blockSize);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (out.getWritePointer (c), input, blockSize);

        // Processing is in place: out enters as the analyzer's own input and leaves as the audible
        // result, which is the input, the audition mix or a blend of the two.
        analyzer->processBlock (out, midi);
        return out;
    }

    // Plays six rounds and returns the very last sample, when the cross-fade is over. With the
    // default size that is 2880 samples, three times the 960-sample fade at 48 kHz. A block size
    // of 64 would give just 384 samples and read the output in mid-fade.
    float settledOutput (int blockSize = 480)
    {
        juce::AudioBuffer<float> out;
        for (int r = 0; r < 6; ++r)
            out = round (blockSize);
        return out.getSample (0, blockSize - 1);
    }

    uint64_t uid (size_t tap) const { return taps[tap]->getUid(); }

    /** Selects what AUDITION plays, as the screen does: a pair (0: none) and a band (0, 0: full range). */
    void select (uint64_t a, uint64_t b, float lowHz = 0.0f, float highHz = 0.0f)
    {
        // The aggregate takes the band first and the pair second, the reverse of this method's
        // parameters.
        analyzer->setAuditionSelection ({ lowHz, highHz, a, b });
    }
};
} // namespace

// One row of the source table: the focus switch, the source mode (0 for A, 1 for A+B, 2 for B),
// whether a pair is selected, and the level the mix must reach.
struct SourceCase
{
    const char* name;
    bool focus;
    int mode;
    bool pairSelected;
    float expected;
};

class AuditionSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P (AuditionSources, MixTheChosenTracks)
{
    const auto& c = GetParam();
    Session s;
    s.analyzer->setParamPlain ("focus", c.focus ? 1.0f : 0.0f);
    s.analyzer->setParamPlain ("audMode", static_cast<float> (c.mode));
    // Taps 2 and 1 are ticked while the selection starts at tap 0. A focus row expecting 0.1
    // therefore proves that the focus track comes from the selection, not from the ticked list.
    s.analyzer->setTicked (s.uid (2), true);
    s.analyzer->setTicked (s.uid (1), true);

    if (c.pairSelected)
    {
        // With focus on, the selection names just the focus track and leaves the second id at 0,
        // meaning none. The other sources then come from the remaining taps: mode 2 gives 0.2 +
        // 0.4 = 0.6.
        s.select (s.uid (0), c.focus ? 0 : s.uid (1));
    }

    EXPECT_NEAR (s.settledOutput(), c.expected, 1e-6f) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Modes, AuditionSources, ::testing::Values (
    SourceCase { "pair, A: the covered track only", false, 0, true, 0.1f },
    SourceCase { "pair, A+B", false, 1, true, 0.3f },
    SourceCase { "pair, B: the covering track only", false, 2, true, 0.2f },
    SourceCase { "focus, A: the focus track", true, 0, true, 0.1f },
    SourceCase { "focus, A+B: every active tap", true, 1, true, 0.7f },
    SourceCase { "focus, B: every tap but the focus track", true, 2, true, 0.6f },
    SourceCase { "no selection: the ticked tracks", false, 1, false, 0.6f }));

TEST (Audition, TrimScalesASourceAndNothingSelectedPlaysSilence)
{
    Session s;
    s.select (s.uid (0), s.uid (1));
    s.taps[1]->setParamPlain ("trim", -6.0f);
    // A trim of -6 dB is a gain of 10^(-6/20) = 10^-0.3, about 0.501, so the sum is 0.1 + 0.2 *
    // 0.501, about 0.2002. The untrimmed tap must keep its full level.
    EXPECT_NEAR (s.settledOutput(), 0.1f + 0.2f * std::pow (10.0f, -0.3f), 1e-6f);

    Session silent;
    EXPECT_EQ (silent.settledOutput(), 0.0f) << "held with nothing to mix";
}

class AuditionFade : public ::testing::TestWithParam<double> {};

// The cross-fade takes 20 ms: 960 samples at 48 kHz, 882 at 44.1 kHz.
TEST_P (AuditionFade, Takes20Milliseconds)
{
    const auto rate = GetParam();
    Session s (2, rate);
    // Nothing is selected, so the audition side is silent and an input of 1 makes the output equal
    // to the falling fade gain. A block of 1024 holds the whole fade at both rates.
    const auto out = s.round (1024, 1.0f);
    const auto length = static_cast<int> (std::lround (0.02 * rate));

    // The gain has already moved one step at the first sample. At 48 kHz sample 0 is 1 - 1/960,
    // sample 479 is 0.5 and sample 959 reaches 0.
    EXPECT_NEAR (out.getSample (0, 0), 1.0f - 1.0f / static_cast<float> (length), 1e-5f);
    EXPECT_NEAR (out.getSample (1, length / 2 - 1), 0.5f, 1e-4f);
    EXPECT_GT (out.getSample (0, length - 3), 0.0f);
    EXPECT_NEAR (out.getSample (0, length - 1), 0.0f, 1e-4f);
    EXPECT_EQ (out.getSample (0, length + 10), 0.0f);

    // Released: the input returns over the same 20 ms, then the mixer idles.
    s.analyzer->setAuditionHeld (false);
    const auto back = s.round (1024, 1.0f);
    EXPECT_NEAR (back.getSample (0, length / 2 - 1), 0.5f, 1e-4f);
    // Compared exactly: once the fade is over, the input must pass through unchanged, not merely
    // come close.
    EXPECT_EQ (back.getSample (0, 1023), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Rates, AuditionFade, ::testing::Values (44100.0, 48000.0));

TEST (Audition, OfflineRenderingIsNeverAuditioned)
{
    Session s;
    // A pair is selected and the key is held, so a live render would move towards 0.3. The four
    // rounds last 1920 samples, twice the fade, and must return the 0.75 input bit for bit.
    s.select (s.uid (0), s.uid (1));
    s.analyzer->setNonRealtime (true);

    for (int r = 0; r < 4; ++r)
    {
        const auto out = s.round (480, 0.75f);
        EXPECT_EQ (out.getSample (0, 479), 0.75f);
        EXPECT_EQ (out.getSample (1, 0), 0.75f);
    }
}

TEST (Audition, AMonoBusGetsTheAverageOfBothMixes)
{
    Session s (1);
    s.select (s.uid (0), s.uid (1));

    juce::AudioBuffer<float> out;
    for (int r = 0; r < 6; ++r)
    {
        juce::MidiBuffer midi;
        for (size_t t = 0; t < 2; ++t)
        {
            juce::AudioBuffer<float> block (2, 480);
            // The two sides differ on purpose, which Session::round cannot do. Left sums to 0.2 +
            // 0.4 = 0.6 and right to 0.6 + 1.2 = 1.8, so the average is 1.2, while taking one side
            // or the plain sum would give another value.
            juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.2f * static_cast<float> (t + 1), 480);
            juce::FloatVectorOperations::fill (block.getWritePointer (1), 0.6f * static_cast<float> (t + 1), 480);
            s.taps[t]->processBlock (block, midi);
        }
        out = juce::AudioBuffer<float> (1, 480);
        out.clear();
        s.analyzer->processBlock (out, midi);
    }

    EXPECT_NEAR (out.getSample (0, 479), (0.2f + 0.4f + 0.6f + 1.2f) * 0.5f, 1e-6f);
}

TEST (Audition, LongBlocksAreMixedChunkByChunkAndSmallOnesAdvanceTheCursors)
{
    Session s;
    s.select (s.uid (0), s.uid (2));

    juce::AudioBuffer<float> out;
    for (int r = 0; r < 3; ++r)
        out = s.round (4096);

    // Samples 2047 and 2048 sit on either side of the block's middle, and 0 and 4095 are its ends,
    // so a gap or jump at those places would miss 0.1 + 0.4 = 0.5.
    for (const auto i : { 0, 2047, 2048, 4095 })
        EXPECT_NEAR (out.getSample (0, i), 0.5f, 1e-6f) << i;

    // The same session goes on with small blocks, 2560 samples in all, so the reading positions
    // left by the long blocks must carry over.
    for (int r = 0; r < 40; ++r)
        out = s.round (64);

    EXPECT_NEAR (out.getSample (1, 63), 0.5f, 1e-6f);
}

TEST (Audition, ABandSelectionFiltersTheMix)
{
    Session s;
    s.select (s.uid (0), s.uid (1), 500.0f, 1000.0f);
    EXPECT_NEAR (s.settledOutput(), 0.0f, 1e-3f) << "constant signals lie far below the band";

    // The band stays in the selection; turning this parameter off makes the mix bypass it, so both
    // constants return in full.
    s.analyzer->setParamPlain ("audBand", 0.0f);
    EXPECT_NEAR (s.settledOutput(), 0.3f, 1e-6f) << "full range";
}

// Each step of an audition, from the key latched (fade-in) through a new pair, band-filter
// designs, focus, the source mode and the ticked list to the key released (fade-out): the
// taps and the analyzer render every block without allocating or waiting.
TEST (Audition, EveryStepRendersWithoutAllocatingOrWaiting)
{
    Session s;
    s.analyzer->setAuditionHeld (false);
    s.analyzer->setTicked (s.uid (0), true);
    s.analyzer->setTicked (s.uid (1), true);

    constexpr int blockSize = 512;
    juce::AudioBuffer<float> tapBlock (2, blockSize), out (2, blockSize);
    juce::MidiBuffer midi;

    const auto guardedRound = [&] (const char* step)
    {
        int allocations = 0, waits = 0;
        for (size_t t = 0; t < s.taps.size(); ++t)
        {
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (tapBlock.getWritePointer (c), s.levels[t], blockSize);

            // The guard starts after the buffer is filled and is read straight after processBlock,
            // so the counts cover the render and not the test's own work.
            const RealtimeGuard guard;
            s.taps[t]->processBlock (tapBlock, midi);
            allocations += guard.allocations();
            waits += guard.locks();
        }

        out.clear();
        {
            const RealtimeGuard guard;
            s.analyzer->processBlock (out, midi);
            allocations += guard.allocations();
            waits += guard.locks();
        }

        EXPECT_EQ (allocations, 0) << step;
        EXPECT_EQ (waits, 0) << step;
        return out.getMagnitude (0, blockSize);
    };

    // Applies a change outside the guards, then renders 20 rounds of 512 samples, over ten times
    // the fade. Each round overwrites the result, so what is returned is the peak of the last
    // round, after the change has settled.
    const auto step = [&] (const char* name, const std::function<void()>& change)
    {
        change();
        float loudest = 0.0f;
        for (int r = 0; r < 20; ++r)
            loudest = guardedRound (name);
        return loudest;
    };

    EXPECT_EQ (step ("before the key", [] {}), 0.0f);
    EXPECT_GT (step ("the key latched: the ticked tracks fade in", [&] { s.analyzer->setAuditionHeld (true); }), 0.0f);
    TessaloomProcessor::AuditionSelection selection;
    // Wraps a change so that the whole selection is sent again after it. The selection is kept
    // between steps: choosing another band leaves the pair from the earlier step in place.
    const auto select = [&] (auto&& change) { return [&, change] { change(); s.analyzer->setAuditionSelection (selection); }; };
    step ("a pair selected", select ([&] { selection.a = s.uid (0); selection.b = s.uid (1); }));
    step ("a band selected: its filter designed", select ([&] { selection.lowHz = 100.0f; selection.highHz = 400.0f; }));
    step ("another band", select ([&] { selection.lowHz = 2000.0f; selection.highHz = 4000.0f; }));
    step ("full range", [&] { s.analyzer->setParamPlain ("audBand", 0.0f); });
    EXPECT_GT (step ("focus on", select ([&] { s.analyzer->setParamPlain ("focus", 1.0f); selection.b = 0; })), 0.0f);
    step ("source B", [&] { s.analyzer->setParamPlain ("audMode", 2.0f); });
    step ("no selection, focus off", select ([&] { s.analyzer->setParamPlain ("focus", 0.0f); selection.a = 0; }));
    EXPECT_GT (step ("the ticked list changed", [&] { s.analyzer->setTicked (s.uid (2), true); }), 0.0f);
    EXPECT_EQ (step ("the key released: the audition fades out", [&] { s.analyzer->setAuditionHeld (false); }), 0.0f);
}

// Filter tails shrink towards zero and can enter the subnormal range, where arithmetic is slow on
// many processors, so the silent part matters as much as the noise.
class AuditionGrid : public ::testing::TestWithParam<std::tuple<double, int>> {};

// Noise through the band filter, then silence while the filter rings down and
// the audition fades out: every output sample finite and never subnormal.
TEST_P (AuditionGrid, OutputIsFiniteAndNeverSubnormal)
{
    const auto [rate, blockSize] = GetParam();
    Session s (2, rate);
    s.select (s.uid (0), s.uid (2), 200.0f, 3000.0f);

    juce::MidiBuffer midi;
    // The extra block rounds up, so the count covers at least a second. At 48 kHz with 512 samples
    // it is 93 + 1 = 94: noise for blocks 0 to 46, held silence to 93, then released to 187.
    const auto blocksPerSecond = static_cast<int> (rate) / blockSize + 1;

    for (int block = 0; block < 2 * blocksPerSecond; ++block)
    {
        const bool playing = block < blocksPerSecond / 2;
        s.analyzer->setAuditionHeld (block < blocksPerSecond);

        for (size_t t = 0; t < s.taps.size(); ++t)
        {
            juce::AudioBuffer<float> in (2, blockSize);
            // The seed differs for each tap and block, so the taps do not play identical noise.
            if (playing)
                fillNoise (in, block * 3 + static_cast<int> (t));
            else
                in.clear();
            s.taps[t]->processBlock (in, midi);
        }

        juce::AudioBuffer<float> out (2, blockSize);
        out.clear();
        s.analyzer->processBlock (out, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (isCleanSample (out.getSample (c, i))) << "block " << block << " sample " << i << ": " << out.getSample (c, i);
    }
}

INSTANTIATE_TEST_SUITE_P (Grid, AuditionGrid,
    ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0), ::testing::Values (1, 64, 512, 4096)));

// Taps write from their own threads while the analyzer auditions them on
// another (run under ThreadSanitizer too).
TEST (Audition, HeldWhileTapsWriteFromTheirOwnThreads)
{
    Session s;
    s.select (s.uid (0), s.uid (1));
    std::atomic<bool> stop { false };
    std::vector<std::thread> writers;

    for (auto& tap : s.taps)
        writers.emplace_back ([&stop, p = tap.get()]
        {
            juce::AudioBuffer<float> block (2, 256);
            juce::MidiBuffer midi;

            for (int seed = 0; ! stop; ++seed)
            {
                fillNoise (block, seed);
                p->processBlock (block, midi);
            }
        });

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> out (2, 256);
    // Failures are gathered here and checked after the joins. Leaving the test early would destroy
    // threads that are still joinable, which ends the whole program.
    bool clean = true;

    for (int block = 0; block < 2000; ++block)
    {
        out.clear();
        s.analyzer->processBlock (out, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                clean = clean && isCleanSample (out.getSample (c, i)) && std::abs (out.getSample (c, i)) <= 3.0f;
    }

    // The writers use the processors and this flag by pointer and reference, so they must be
    // stopped and joined before the session goes out of scope.
    stop = true;

    for (auto& w : writers)
        w.join();

    EXPECT_TRUE (clean) << "three noise taps of at most 1 mix to at most 3";
}

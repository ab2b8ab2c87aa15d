#include "engine/AnalysisStep.h"
#include "engine/SnapshotBuilder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace tsl;

namespace
{
/** Two tracks with the same tone, the second 6 dB down, so each covers the other's band. */
class TwoTones : public StepSource
{
public:
    explicit TwoTones (int n) : loud (static_cast<size_t> (n)), soft (static_cast<size_t> (n)), silence (static_cast<size_t> (n))
    {
        for (size_t i = 0; i < loud.size(); ++i)
        {
            loud[i] = 0.5f * static_cast<float> (std::sin (2.0 * 3.14159265358979 * 440.0 * static_cast<double> (i) / 48000.0));
            soft[i] = 0.5f * loud[i];
        }
    }

    bool readTrack (int slot, Track& track) noexcept override
    {
        if (slot > 1)
            return false;

        denormalsFlushed = denormalsFlushed && juce::FloatVectorOperations::areDenormalsDisabled();
        const auto& x = slot == 0 ? loud : soft;
        track = { owners[static_cast<size_t> (slot)], x.data(), x.data(), 1.0f };
        return true;
    }

    void readOwnInput (const float*& left, const float*& right) noexcept override
    {
        left = right = silence.data();
    }

    uint64_t owners[2] { 11, 22 };
    bool denormalsFlushed = true;

private:
    std::vector<float> loud, soft, silence;
};

std::unique_ptr<AnalysisEngine> holdingEngine()
{
    EngineSettings s;
    s.integIndex = 5;  // Hold: the sums never decay
    auto engine = std::make_unique<AnalysisEngine>();
    engine->reconfigure (48000.0, s);
    engine->updateSettings (s);
    return engine;
}
} // namespace

// A track arriving in a slot that another track left between two steps starts
// with no history: after the takeover the slot's sums are those of a fresh
// engine that saw only the steps since.
TEST (EngineStep, ATrackInAReusedSlotStartsWithoutThePreviousOwnersHistory)
{
    auto engine = holdingEngine();
    TwoTones source (engine->mainFftSize);
    AnalysisStep step;

    for (int i = 0; i < 200; ++i)
        step.run (*engine, source);

    source.owners[1] = 33;  // slot 1 changes hands between two steps

    auto fresh = holdingEngine();
    TwoTones freshSource (fresh->mainFftSize);
    freshSource.owners[1] = 33;
    AnalysisStep freshStep;

    for (int i = 0; i < 3; ++i)
    {
        step.run (*engine, source);
        freshStep.run (*fresh, freshSource);
    }

    const auto& s = *engine;
    ASSERT_GT (s.bandCount, 0);

    for (int band = 0; band < s.bandCount; ++band)
        for (const auto index : { AnalysisEngine::pairIndex (1, 0, band), AnalysisEngine::pairIndex (0, 1, band) })
        {
            EXPECT_FLOAT_EQ (s.pairActiveSum[index], fresh->pairActiveSum[index]) << "band " << band;
            EXPECT_FLOAT_EQ (s.pairCoveredSum[index], fresh->pairCoveredSum[index]) << "band " << band;
        }

    for (size_t band = 0; band < static_cast<size_t> (s.bandCount); ++band)
        EXPECT_FLOAT_EQ (s.restActiveSum[1][band], fresh->restActiveSum[1][band]);

    // The track that stayed keeps its own history against the rest.
    float kept = 0.0f, restarted = 0.0f;
    for (int band = 0; band < s.bandCount; ++band)
    {
        kept += s.restActiveSum[0][static_cast<size_t> (band)];
        restarted += fresh->restActiveSum[0][static_cast<size_t> (band)];
    }

    EXPECT_GT (kept, 10.0f * restarted);
}

// Whichever thread drives it (the analyzer's, the command line's), a step runs
// with denormals flushed, and leaves the thread's mode as it found it.
TEST (EngineStep, RunsWithDenormalsFlushed)
{
    auto engine = holdingEngine();
    TwoTones source (engine->mainFftSize);
    AnalysisStep step;
    const auto before = juce::FloatVectorOperations::areDenormalsDisabled();

    step.run (*engine, source);

    EXPECT_TRUE (source.denormalsFlushed);
    EXPECT_EQ (juce::FloatVectorOperations::areDenormalsDisabled(), before);
}

namespace
{
/** Three tracks that change from step to step: a tone that swells and fades, a lower tone
    that leaves for a while (its slot empty), and noise whose slot changes hands. */
class ChangingTracks : public StepSource
{
public:
    ChangingTracks (int windowSize, int hopSize, int steps) : hop (static_cast<size_t> (hopSize))
    {
        const auto length = static_cast<size_t> (windowSize) + hop * static_cast<size_t> (steps);
        juce::Random random (7);

        for (auto& track : tracks)
            track.resize (length);

        for (size_t i = 0; i < length; ++i)
        {
            const auto t = static_cast<double> (i) / 48000.0;
            tracks[0][i] = static_cast<float> (0.4 * (0.5 + 0.5 * std::sin (0.7 * t)) * std::sin (2.0 * 3.14159265358979 * 440.0 * t));
            tracks[1][i] = static_cast<float> (0.3 * std::sin (2.0 * 3.14159265358979 * 330.0 * t));
            tracks[2][i] = 0.1f * (random.nextFloat() - 0.5f);
        }

        silence.assign (static_cast<size_t> (windowSize), 0.0f);
    }

    bool readTrack (int slot, Track& track) noexcept override
    {
        if (slot > 2 || (slot == 1 && step >= 60 && step < 90))
            return false;

        const auto* x = tracks[static_cast<size_t> (slot)].data() + hop * static_cast<size_t> (step);
        track = { slot == 2 && step >= 120 ? 99u : static_cast<uint64_t> (slot) + 1, x, x, slot == 2 ? 0.5f : 1.0f };
        return true;
    }

    void readOwnInput (const float*& left, const float*& right) noexcept override
    {
        left = tracks[0].data() + hop * static_cast<size_t> (step);
        right = silence.data();
    }

    int step = 0;

private:
    size_t hop;
    std::array<std::vector<float>, 3> tracks;
    std::vector<float> silence;
};

std::unique_ptr<AnalysisEngine> engineIntegrating (int integIndex)
{
    EngineSettings s;
    s.integIndex = integIndex;
    auto engine = std::make_unique<AnalysisEngine>();
    engine->reconfigure (48000.0, s);
    engine->updateSettings (s);
    return engine;
}

template <typename Rows>
bool sameBits (const Rows& a, const Rows& b)
{
    return std::memcmp (&a, &b, sizeof (Rows)) == 0;
}
} // namespace

// The command line's timeline integrates the analysis's own band powers over a moving
// window instead of analysing the stems again: to the last bit what an engine of its own
// analysing them would hold, through a slot left empty and a slot that changes hands.
TEST (EngineStep, AnEngineFollowingAnotherHoldsWhatItsOwnAnalysisWouldToTheBit)
{
    constexpr int steps = 160;
    auto leader = engineIntegrating (5);
    auto follower = engineIntegrating (1);
    auto alone = engineIntegrating (1);
    ChangingTracks source (leader->mainFftSize, leader->hopSize, steps);
    AnalysisStep leaderStep, followerStep, aloneStep;
    const int32_t ticked[] { 0, 1, 2 };
    auto followed = std::make_unique<AnalysisSnapshot>();
    auto analysed = std::make_unique<AnalysisSnapshot>();
    int differingSteps = 0;

    for (; source.step < steps; ++source.step)
    {
        leaderStep.run (*leader, source);
        followerStep.follow (*follower, *leader, leaderStep);
        aloneStep.run (*alone, source);

        fillSnapshot (*follower, ticked, 3, false, 0.0f, *followed);
        fillSnapshot (*alone, ticked, 3, false, 0.0f, *analysed);

        const auto same = std::memcmp (followed.get(), analysed.get(), sizeof (AnalysisSnapshot)) == 0
                          && follower->pairCoveredSum == alone->pairCoveredSum && follower->pairActiveSum == alone->pairActiveSum
                          && sameBits (follower->restCoveredSum, alone->restCoveredSum) && sameBits (follower->restActiveSum, alone->restActiveSum)
                          && sameBits (follower->heldActivity, alone->heldActivity) && sameBits (follower->peakWeightedDb, alone->peakWeightedDb);
        differingSteps += same ? 0 : 1;
    }

    EXPECT_EQ (differingSteps, 0);

    // The two integrations do differ: the follower forgets, its leader holds.
    EXPECT_NE (follower->pairActiveSum, leader->pairActiveSum);
    EXPECT_GT (followed->pairCount, 0);
    EXPECT_GT (followed->flaggedCount, 0);
}

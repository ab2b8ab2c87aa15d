#include "engine/AnalysisStep.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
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

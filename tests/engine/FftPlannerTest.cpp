#include "BusyPlanner.h"
#include "engine/RealFft.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <vector>

using tsl::FftPlanner;
using tsl::RealFft;

namespace
{
std::vector<float> spectrumOf (RealFft& fft)
{
    for (int i = 0; i < fft.size(); ++i)
        fft.input()[i] = std::sin (0.37f * static_cast<float> (i)) + 0.25f * std::cos (1.9f * static_cast<float> (i));

    fft.perform();
    return { fft.spectrum(), fft.spectrum() + fft.size() + 2 };
}

/** The smallest power of two from 16 up that this process has not measured yet, whatever
    ran before: the tests below watch a size go from estimated to measured. */
int unmeasuredSize (int from = 16)
{
    int size = from;
    while (FftPlanner::isMeasured (size))
        size *= 2;
    return size;
}
} // namespace

TEST (FftPlanner, AnEstimatedPlanGivesWayToTheMeasuredOneBetweenTransforms)
{
    if (! RealFft::usesFftw())
        GTEST_SKIP() << "this build transforms through juce::dsp::FFT";

    const auto size = unmeasuredSize();
    RealFft fft (size, true);
    ASSERT_FALSE (fft.hasMeasuredPlan());
    const auto estimated = spectrumOf (fft);

    juce::SharedResourcePointer<FftPlanner> planner;
    planner->waitUntilIdle();
    ASSERT_TRUE (FftPlanner::isMeasured (size));

    EXPECT_TRUE (fft.adoptMeasuredPlan());
    EXPECT_TRUE (fft.hasMeasuredPlan());
    const auto measured = spectrumOf (fft);

    for (size_t k = 0; k < estimated.size(); ++k)
        EXPECT_NEAR (measured[k], estimated[k], 1e-4f * (1.0f + std::abs (estimated[k]))) << k;

    // Later transforms of that size start measured.
    RealFft another (size, false);
    EXPECT_TRUE (another.hasMeasuredPlan());
}

// Neither changing to a measured plan nor destroying a transform waits while
// the planner is busy: the change happens on a later call, the plan is
// destroyed by the planner's own thread.
TEST (FftPlanner, NothingWaitsForABusyPlanner)
{
    if (! RealFft::usesFftw())
        GTEST_SKIP() << "this build transforms through juce::dsp::FFT";

    juce::SharedResourcePointer<FftPlanner> planner;
    const auto size = unmeasuredSize();
    RealFft fft (size, true);
    auto doomed = std::make_unique<RealFft> (unmeasuredSize (size * 2), true);
    planner->waitUntilIdle();
    ASSERT_TRUE (FftPlanner::isMeasured (size));

    {
        BusyPlanner busy;
        auto releasedFuture = busy.released.get_future();

        EXPECT_FALSE (fft.adoptMeasuredPlan());
        doomed.reset();
        spectrumOf (fft);

        EXPECT_EQ (releasedFuture.wait_for (std::chrono::seconds (0)), std::future_status::timeout)
            << "a call waited for the planner to be released";
    }

    // Once the planner's thread has destroyed the handed-over plan, the next call changes plans.
    planner->waitUntilIdle();
    EXPECT_TRUE (fft.adoptMeasuredPlan());
}

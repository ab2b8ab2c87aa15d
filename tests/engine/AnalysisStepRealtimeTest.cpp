/*
 * Runs complete analysis steps under a guard that counts allocations and locks, with a single
 * resolution and with several. The engine is configured first, because the window length comes
 * from its mainFftSize. Each step then follows the order beginHop, tracks, own input, assess,
 * flagged lists.
 */
#include "RealtimeGuard.h"
#include "engine/AnalysisEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace tsl;

// Once configured, a whole analysis step allocates and frees nothing.
TEST (AnalysisStepRealtime, AStepAllocatesNothing)
{
    for (const auto multiRes : { false, true })
    {
        EngineSettings s;
        s.multiRes = multiRes;
        auto engine = std::make_unique<AnalysisEngine>();
        engine->reconfigure (48000.0, s);

        const auto n = static_cast<size_t> (engine->mainFftSize);
        std::vector<float> left (n), right (n);
        for (size_t i = 0; i < n; ++i)
        {
            left[i] = static_cast<float> (std::sin (0.05 * static_cast<double> (i)));
            right[i] = static_cast<float> (std::sin (0.07 * static_cast<double> (i)));
        }

        const std::vector<int32_t> ticked { 0, 1, 2, 3 };
        std::vector<FlaggedBand> flags (AnalysisEngine::kMaxFlagged);

        // No step is excused as a warm-up: the first one after reconfigure must already be free of
        // allocations and locks.
        for (int stepIndex = 0; stepIndex < 3; ++stepIndex)
        {
            // The engine, windows and lists are allocated before the guard exists, and its counts
            // are read while it is still in scope.
            const RealtimeGuard guard;
            engine->beginHop();

            for (int slot = 0; slot < 4; ++slot)
                engine->analyseTrack (slot, left.data(), right.data(), 1.0f);

            engine->analyseOwnInput (left.data(), right.data());
            engine->assess();
            engine->buildFlaggedList (ticked.data(), 4, -1, flags.data());
            engine->buildFlaggedList (ticked.data(), 4, 2, flags.data());
            EXPECT_EQ (guard.allocations(), 0);
            EXPECT_EQ (guard.locks(), 0);
        }
    }
}

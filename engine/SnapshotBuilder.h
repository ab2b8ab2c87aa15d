#pragma once

#include "engine/AnalysisEngine.h"
#include "engine/AnalysisSnapshot.h"

namespace tsl
{

/** Fills a snapshot from the engine's state after a step. tickedSlots are the
    ticked tracks found in the registry, in ticking order. Needs neither the
    thread nor the registry, so an offline driver publishes exactly what the
    plug-in would. Allocates nothing. */
void fillSnapshot (const AnalysisEngine& engine,
                   const int32_t* tickedSlots,
                   int tickedCount,
                   bool focusOn,
                   float cpuLoad,
                   AnalysisSnapshot& out) noexcept;

} // namespace tsl

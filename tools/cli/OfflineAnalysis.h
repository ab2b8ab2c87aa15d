#pragma once

#include "engine/AnalysisSnapshot.h"
#include "engine/EngineSettings.h"
#include "tools/cli/StemSource.h"

#include <functional>
#include <memory>
#include <vector>

namespace tsl::cli
{

/** What the analysis of a set of stems ends with. */
struct AnalysisRun
{
    /** The snapshot the analyzer publishes after the last hop of the song. */
    std::unique_ptr<AnalysisSnapshot> snapshot = std::make_unique<AnalysisSnapshot>();
    /** Per stem, the band with the largest displayed level; -1 for silence throughout. */
    std::vector<int> loudestBand;
    double sampleRate = 0.0;
    double audioSeconds = 0.0;
    int hops = 0;
    /** Time spent analysing (reading and mixing the stems excluded). */
    double analysisSeconds = 0.0;
};

/** Runs the engine over the stems exactly as an analyzer on their sum would,
    hop by hop, with a tap on every stem (slot = stem index, trim 0 dB). The
    stems must share one sample rate. progress is called now and then with
    the fraction done. threads: how many threads analyse the stems of a hop
    side by side. Deterministic: the same stems give the same run, on any
    number of threads. */
AnalysisRun analyseStems (std::vector<Stem>& stems,
                          const EngineSettings& settings,
                          const std::vector<int32_t>& tickedSlots,
                          bool focusOn,
                          const std::function<void (double)>& progress = {},
                          int threads = 1);

} // namespace tsl::cli

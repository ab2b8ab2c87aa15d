#pragma once

#include "engine/AnalysisSnapshot.h"
#include "engine/EngineSettings.h"
#include "tools/cli/StemSource.h"

#include <functional>
#include <memory>
#include <vector>

namespace tsl::cli
{

/** The song followed with a moving window, step by step: what was flagged at each moment, and
    each band's worst grade over the ticked pairs (or the focus track against the rest). */
struct Timeline
{
    double stepSeconds = 0.0;
    /** The moving window: the integration time of the analysis, or 4 s when that is Hold. */
    double windowSeconds = 0.0;
    int bandCount = 0;
    /** Each step's moment of the song, in seconds. */
    std::vector<double> times;
    /** Per step, per band: 0 clear, 1 shared, 2 crowded, 3 masking. */
    std::vector<std::vector<uint8_t>> worstGrade;
    /** Per step, the flagged list at that moment. */
    std::vector<std::vector<FlaggedBand>> flagged;
    /** Time spent following the song (its own engine), in seconds. */
    double analysisSeconds = 0.0;
};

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
    /** Where the song stopped being read, in seconds; below 0: at its end. */
    double readToSeconds = -1.0;
    /** Empty unless a timeline was asked for. */
    Timeline timeline;
};

/** Runs the engine over the stems exactly as an analyzer on their sum would,
    hop by hop, with a tap on every stem (slot = stem index, trim 0 dB). The
    stems must share one sample rate. progress is called now and then with
    the fraction done. threads: how many threads analyse the stems of a hop
    side by side. Deterministic: the same stems give the same run, on any
    number of threads. With stopAtSeconds above 0 the song stops being read
    there: the run ends with the snapshot of the last hop heard by then. With
    timelineStepSeconds above 0 a second engine follows the song with a moving
    window and a timeline is taken every step. */
AnalysisRun analyseStems (std::vector<Stem>& stems,
                          const EngineSettings& settings,
                          const std::vector<int32_t>& tickedSlots,
                          bool focusOn,
                          const std::function<void (double)>& progress = {},
                          int threads = 1,
                          double stopAtSeconds = -1.0,
                          double timelineStepSeconds = 0.0);

} // namespace tsl::cli

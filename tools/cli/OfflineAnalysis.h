#pragma once

#include "engine/AnalysisSnapshot.h"
#include "engine/EngineSettings.h"
#include "engine/SongMap.h"
#include "tools/cli/StemSource.h"

#include <functional>
#include <memory>
#include <vector>

namespace tsl::cli
{

/** The song followed with a moving window, step by step: what was flagged at each step, and
    each band's worst grade over the ticked pairs (or the focus track against the rest). Every
    stem's track is told by its slot + 1. */
struct Timeline
{
    SongMap map;
    /** Time spent following the song, in seconds. */
    double analysisSeconds = 0.0;

    bool empty() const noexcept { return map.empty(); }
};

/** The owner by which a timeline tells the stem of a slot, and back. */
constexpr uint64_t stemOwner (int32_t slot) noexcept { return slot < 0 ? 0 : static_cast<uint64_t> (slot) + 1; }
constexpr int32_t stemSlot (uint64_t owner) noexcept { return static_cast<int32_t> (owner) - 1; }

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

#pragma once

#include "engine/FlaggedBand.h"

#include <array>
#include <cstdint>

namespace tsl
{

inline constexpr int kSnapshotBands = 241;
inline constexpr int kSnapshotSlots = 32;
inline constexpr int kMaxTickedTracks = 8;
inline constexpr int kMaxTickedPairs = 28;
inline constexpr int kMaxFlaggedBands = 8;

/** Coverage curves of one pair of ticked tracks, both ways. */
struct PairCoverage
{
    int32_t slotA = -1;
    int32_t slotB = -1;
    /** A covered by B, per band. */
    std::array<float, kSnapshotBands> coverageAB {};
    /** B covered by A, per band. */
    std::array<float, kSnapshotBands> coverageBA {};
};

/** The one view the editor and the screen have of the analysis. Only the first
    bandCount entries of a band array are meaningful; readers go by the counts,
    slotPresent, focusOn and focusSlot. */
struct AnalysisSnapshot
{
    int32_t bandCount = 0;
    std::array<float, kSnapshotBands> bandCentreHz {};
    std::array<float, kSnapshotBands> bandLowHz {};
    std::array<float, kSnapshotBands> bandHighHz {};
    std::array<float, kSnapshotBands> ownLevelDb {};
    std::array<bool, kSnapshotSlots> slotPresent {};
    std::array<std::array<float, kSnapshotBands>, kSnapshotSlots> slotLevelDb {};
    int32_t tickedCount = 0;
    std::array<int32_t, kMaxTickedTracks> tickedSlots {};
    int32_t pairCount = 0;
    std::array<PairCoverage, kMaxTickedPairs> pairs {};
    bool focusOn = false;
    int32_t focusSlot = -1;
    std::array<float, kSnapshotBands> restLevelDb {};
    std::array<float, kSnapshotBands> focusCoverage {};
    std::array<std::array<float, kSnapshotSlots>, kSnapshotSlots> pairWorst {};
    std::array<float, 3> gradeThreshold {};
    int32_t flaggedCount = 0;
    std::array<FlaggedBand, kMaxFlaggedBands> flagged {};
    float cpuLoad = 0.0f;
    float binHz = 0.0f;
    float sampleRate = 0.0f;
    int32_t fftSize = 0;
    int32_t hopSize = 0;
    int32_t sequence = 0;
};

} // namespace tsl

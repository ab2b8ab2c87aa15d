#pragma once

#include <cstdint>

namespace tsl
{

/** One clash of the ranked list: a run of adjacent bands where one track is covered by another. */
struct FlaggedBand
{
    int32_t maskedSlot = -1;
    /** -1: all other tracks together. */
    int32_t maskerSlot = -1;
    int32_t firstBand = 0;
    int32_t lastBand = 0;
    int32_t peakBand = 0;
    float lowHz = 0.0f;
    float highHz = 0.0f;
    float peakHz = 0.0f;
    /** The run's value at its peak band, 0..1; the sort key. */
    float coverage = 0.0f;
    /** Unweighted share of the covered track's playing time during which it is covered, at the peak band. */
    float coveredFraction = 0.0f;
    int32_t grade = 0;
    bool sameLevel = false;
    /** -1: the covering track's loudest band lies above the run, 1: below it, 0: inside it or the rest. */
    int8_t maskerSide = 0;
};

} // namespace tsl

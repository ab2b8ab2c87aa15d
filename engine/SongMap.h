#pragma once

#include "engine/AnalysisSnapshot.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tsl
{

/** One clash of a moment's flagged list, told by the owners of its tracks so that renaming or
    re-slotting them keeps it. */
struct SongClash
{
    uint64_t masked = 0;
    /** 0: all other tracks together. */
    uint64_t masker = 0;
    int16_t firstBand = 0;
    int16_t lastBand = 0;
    uint8_t grade = 0;

    bool operator== (const SongClash& o) const noexcept
    {
        return masked == o.masked && masker == o.masker && firstBand == o.firstBand && lastBand == o.lastBand && grade == o.grade;
    }
};

/** What the moving window flagged at one step of the song: the step that ends at
    (index + 1) × the map's step, in seconds of the song. */
struct SongStep
{
    int32_t index = 0;
    /** Per band: 0 clear, 1 shared, 2 crowded, 3 masking. */
    std::array<uint8_t, kSnapshotBands> worstGrade {};
    uint8_t flaggedCount = 0;
    std::array<SongClash, kMaxFlaggedBands> flagged {};
    /** When it was recorded, counted in recordings: the oldest listening is dropped first. */
    uint32_t recorded = 0;
};

/**
    When in the song each clash happens: the steps of the song as they were
    last heard, in song order. A step recorded again replaces the one
    there, so the newest listening wins. Holds at most kMaxSteps steps;
    beyond that the one recorded longest ago is dropped.

    [one thread at a time]
*/
class SongMap
{
public:
    /** Four hours of song at a step a second. */
    static constexpr int kMaxSteps = 4 * 3600;

    double stepSeconds = 1.0;
    /** The moving window the steps were taken with. */
    double windowSeconds = 4.0;
    /** The band layout the steps were taken in; 0 before the first step. */
    int bandCount = 0;

    /** Records a step, replacing one of the same index. */
    void record (const SongStep& step);

    /** Adds a step at the end, for a reader that gives them in order; false when it is not past the last. */
    bool append (const SongStep& step);

    void clear() noexcept;

    const std::vector<SongStep>& steps() const noexcept { return held; }
    bool empty() const noexcept { return held.empty(); }

    /** The end of the last step held, in seconds of the song; 0 when empty. */
    double endSeconds() const noexcept;

    /** Where in the song a clash was flagged: each step whose list holds the same pair in an
        overlapping band covers the stretch of song that ends at its moment; stretches closer
        than two steps join. From and to in seconds of the song, to at most `songSeconds`. */
    std::vector<std::pair<double, double>> spansOf (const SongClash& clash, double songSeconds) const;

    /** Moves on with every change, to a number no other map's change had: a reader that kept
        what a map showed knows when to look again, whichever copy it is handed. */
    uint64_t version() const noexcept { return changes; }

private:
    std::vector<SongStep> held;
    uint32_t recordings = 0;
    uint64_t changes = 0;
};

} // namespace tsl

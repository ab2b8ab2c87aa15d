#pragma once

#include "engine/AnalysisEngine.h"
#include "engine/TrackWorkers.h"

#include <array>
#include <utility>
#include <cstdint>

namespace tsl
{

/** Where one step's audio comes from: the plug-in's registry of live taps, or
    the command line's stems. The two drivers differ only in this and in how
    they pace the steps. */
class StepSource
{
public:
    struct Track
    {
        /** Who the track belongs to; a slot taken over by another owner starts afresh. */
        uint64_t owner = 0;
        const float* left = nullptr;
        const float* right = nullptr;
        float gain = 1.0f;
    };

    virtual ~StepSource() = default;

    /** Fills track with the slot's latest window, or returns false when the
        slot holds no track to analyse now. The window stays valid until the
        next call. */
    virtual bool readTrack (int slot, Track& track) noexcept = 0;

    /** The analyzer's own input (the master), latest window. */
    virtual void readOwnInput (const float*& left, const float*& right) noexcept = 0;

    /** True when every window read stays valid for the whole step (the
        command line's stems), so that tracks can be analysed side by side. */
    virtual bool keepsWindows() const noexcept { return false; }
};

/** One analysis step: every slot present now and the own input analysed,
    then the masking assessed. Keeps which owner each slot was analysed for,
    so that a track arriving in a slot that another track left between two
    steps never inherits that track's coverage history.

    With workers (as many as the engine's trackWorkers) and a source that
    keeps its windows, the tracks are analysed side by side; the result is
    the same either way.

    [analysis thread] Allocates nothing. */
class AnalysisStep
{
public:
    void run (AnalysisEngine& engine, StepSource& source, TrackWorkers* workers = nullptr) noexcept;

    /** The same step for an engine that integrates the same tracks another way (the command
        line's timeline): the band analysis and levels that leader's step has just made are taken
        instead of made again, and the owners leaderStep found are followed as run() follows them. */
    void follow (AnalysisEngine& engine, const AnalysisEngine& leader, const AnalysisStep& leaderStep) noexcept;

    /** Forgets the owners, as after a reconfiguration. */
    void reset() noexcept { owners.fill (0); }

    /** Who the slot's track belonged to when it was last analysed; 0 before any. */
    uint64_t ownerOf (int slot) const noexcept { return slot >= 0 && slot < AnalysisEngine::kNumSlots ? owners[static_cast<size_t> (slot)] : 0; }

private:
    std::array<uint64_t, AnalysisEngine::kNumSlots> owners {};
    std::array<std::pair<int, StepSource::Track>, AnalysisEngine::kNumSlots> pending {};
};

} // namespace tsl

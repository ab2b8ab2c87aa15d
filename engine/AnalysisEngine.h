#pragma once

#include "engine/EngineSettings.h"
#include "engine/FlaggedBand.h"
#include "engine/FftResolution.h"

#include <array>
#include <memory>
#include <vector>

namespace tsl
{

/**
    The analysis of every tap's band levels and of who covers whom. Driven only
    by the analysis thread: reconfigure and updateSettings run there, and the
    layout below is read there and by code that the thread calls.
*/
class AnalysisEngine
{
public:
    static constexpr int kMaxBands = 241;
    static constexpr int kNumSlots = 32;
    static constexpr int kNumRegions = 3;
    static constexpr int kMaxFlagged = 8;
    static constexpr int kMaxRuns = 96;

    /** Below this integrated playing time a band has no coverage to speak of. */
    static constexpr float kMinimumActiveSum = 0.00001f;

    using BandRow = std::array<float, kMaxBands>;
    using SlotRows = std::array<BandRow, kNumSlots>;

    AnalysisEngine();

    /** Set before the first reconfigure by a long-running analysis (the
        plug-in): its transforms start on estimated plans and change to
        measured ones as the planner makes them. Otherwise (the command line)
        they keep the plans they start with, so that a run is repeatable. */
    bool measuresPlans = false;

    /** Set before the first reconfigure: how many threads may analyse tracks
        of one step at the same time (analyseTrack's worker, 0 … trackWorkers − 1).
        Each has scratch of its own; their results are the same bits as one
        thread's. */
    int trackWorkers = 1;

    /** [analysis thread] Rebuilds the layout for a sample rate and settings; allocates. */
    void reconfigure (double newSampleRate, const EngineSettings& newSettings);

    /** [analysis thread] Applies the six settings that need no reconfiguration. */
    void updateSettings (const EngineSettings& newSettings);

    /** [analysis thread] Unconfigured, another sample rate (NaN included) or a structural change. */
    bool needsReconfigure (double processorSampleRate, const EngineSettings& current) const noexcept;

    /** [analysis thread] Starts a step: no slot and not the own input analysed yet. */
    void beginHop() noexcept;

    /** [analysis thread] Band powers of the newest mainFftSize samples (newest last), scaled by gain².
        Non-finite samples count as silence. wideOut may be null. Not re-entrant. */
    void analyseBlock (const float* left, const float* right, float gain, float* bandOut, float* wideOut) noexcept;

    /** [analysis thread, or a track worker] Analyses a tap's window into its slot's rows,
        in the worker's scratch. Different slots may be analysed by different workers at once. */
    void analyseTrack (int slot, const float* left, const float* right, float gain, int worker = 0) noexcept;

    /** [analysis thread] Analyses the analyzer's own input. */
    void analyseOwnInput (const float* left, const float* right, int worker = 0) noexcept;

    /** [analysis thread] Moves a slot's display trace towards its wide power with the trace-speed ballistics. */
    void updateTrace (int slot) noexcept;

    /** [analysis thread] The same for the own input. */
    void updateOwnTrace() noexcept;

    /** [analysis thread] The per-step masking update, after every analyseTrack and analyseOwnInput:
        assessLevels, then integrate. */
    void assess() noexcept;

    /** [analysis thread] What this step's band powers make of each track whatever the integration:
        excitation, weighted levels, traces and how much each band plays. */
    void assessLevels() noexcept;

    /** [analysis thread] In place of analysing and assessLevels: this step's band analysis and levels
        from an engine of the same layout and history that has just assessed them, so that an
        engine integrating the same tracks over another time pays only for its integration. */
    void takeLevels (const AnalysisEngine& assessed) noexcept;

    /** [analysis thread] Adds this step's levels to the coverage history, forgetting as the integration says. */
    void integrate() noexcept;

    /** [analysis thread] A slot's excitation: its band powers spread over the
        neighbouring bands, or its decayed excitation where that is higher. */
    void spreadExcitation (const float* power, size_t bandsUsed, float decay, float* excitationRow) const noexcept;

    /** [analysis thread] Clears the coverage history (RESET); levels and traces stay. */
    void resetStatistics() noexcept;

    /** [analysis thread] Clears everything of one slot, its pair entries with every partner included. */
    void resetSlot (int slot) noexcept;

    /** [analysis thread] How much of its playing time band i of slot masked is covered by all other tracks, 0..1. */
    float coverageAgainstRest (int masked, int band) const noexcept;

    /** [analysis thread] How much of its playing time band i of slot masked is covered by slot masker, 0..1. */
    float coverage (int masked, int masker, int band) const noexcept;

    /** [analysis thread] coverage (masked, masker, i), or coverageAgainstRest (masked, i)
        when masker is negative, for every band i, into out[0 … bandCount − 1]. */
    void coverageCurve (int masked, int masker, float* out) const noexcept;

    /** [analysis thread] The worst coverage of the pair first and second, in either direction, over all bands. */
    float pairWorst (int first, int second) const noexcept;

    /** [any thread] Coverage at which grade k (1..3) begins, from the sensitivity. */
    float gradeThreshold (int k) const noexcept;

    /** [any thread] 0..3. */
    int gradeFor (float value) const noexcept;

    /** [analysis thread] The band with the largest display power of a slot; the first of equal maxima. */
    int loudestBand (int slot) const noexcept;

    /** [analysis thread] Summed display level of every analysed slot but focusSlot, per band. */
    void restLevelsDb (int focusSlot, float* out) const noexcept;

    /** [analysis thread] The worst clashes, worst first: of focusSlot against the rest when it is 0..31,
        else of every pair of the count slots. Returns how many entries were written to out (0..8). */
    int buildFlaggedList (const int32_t* slots, int count, int focusSlot, FlaggedBand* out) const noexcept;

    //==============================================================================
    double sampleRate = 48000.0;
    EngineSettings settings;

    /** One record per distinct FFT size, in creation order. */
    std::vector<std::unique_ptr<FftResolution>> resolutions;

    /** The record each region (below 250 Hz, below 2 kHz, above) uses. */
    std::array<int, kNumRegions> regionResolution {};

    int mainFftSize = 8192;
    int bandCount = 0;
    std::array<float, kMaxBands> bandCentreHz {};
    std::array<float, kMaxBands> bandLowHz {};
    std::array<float, kMaxBands> bandHighHz {};
    std::array<int, kMaxBands> bandResolution {};

    int hopSize = 1200;
    float hopSeconds = 0.025f;

    std::array<float, kMaxBands> weightOffsetDb {};
    std::array<float, kMaxBands> weightFactor {};

    /** bandCount × bandCount: row = band being masked, column = masker band. */
    std::vector<float> spreadMatrix;
    std::array<int, kMaxBands> spreadFirst {};
    std::array<int, kMaxBands> spreadLast {};

    /** The spread rows in groups of kSpreadLanes: for each column j of a group's
        joint range, the lanes' weights side by side (zero outside a row's own
        range), so that a group's sums run in step. */
    static constexpr int kSpreadLanes = 8;
    struct alignas (32) SpreadColumn
    {
        float weight[kSpreadLanes];
    };
    std::vector<SpreadColumn> spreadGroups;
    std::array<int, (kMaxBands + kSpreadLanes - 1) / kSpreadLanes> spreadGroupFirst {};
    std::array<int, (kMaxBands + kSpreadLanes - 1) / kSpreadLanes> spreadGroupLast {};
    std::array<size_t, (kMaxBands + kSpreadLanes - 1) / kSpreadLanes> spreadGroupOffset {};

    SlotRows bandPower {};
    SlotRows widePower {};
    SlotRows tracePower {};
    SlotRows traceDb {};
    BandRow ownBandPower {};
    BandRow ownWidePower {};
    BandRow ownTracePower {};
    BandRow ownTraceDb {};
    std::array<bool, kNumSlots> analysedNow {};
    bool ownAnalysed = false;

    SlotRows excitation {};
    SlotRows excitationDb {};
    SlotRows weightedDb {};
    std::array<float, kNumSlots> peakWeightedDb {};
    SlotRows activity {};
    SlotRows heldActivity {};
    BandRow totalExcitation {};
    SlotRows restCoveredSum {};
    SlotRows restActiveSum {};
    std::array<bool, kNumSlots> analysedBefore {};

    /** [masked][masker][band], flattened; allocated by the first reconfigure for 32 × 32 × 241. */
    std::vector<float> pairCoveredSum;
    std::vector<float> pairActiveSum;

    static size_t pairIndex (int masked, int masker, int band) noexcept
    {
        return (static_cast<size_t> (masked) * kNumSlots + static_cast<size_t> (masker)) * kMaxBands + static_cast<size_t> (band);
    }

private:
    /** Where a band's edges fall in its spectrum: bin m and the share of it
        below the edge, for the edges and the widened edges. Fixed per layout. */
    struct BandReadout
    {
        enum Edge { low, high, wideLow, wideHigh };
        std::array<int, 4> bin;
        std::array<double, 4> fraction;
    };

    std::array<BandReadout, kMaxBands> bandReadouts {};

    void transformInto (FftResolution& resolution, const float* left, const float* right) noexcept;
    void traceStep (const BandRow& wide, BandRow& trace, BandRow& traceLevelDb) const noexcept;
    void resetBandState() noexcept;

    // Copies of a window whose non-finite samples were replaced by silence.
    std::vector<float> finiteLeft, finiteRight;

    /** The scratch of track workers 1 and up: transforms of every size, copies of the window. */
    struct WorkerScratch
    {
        std::vector<std::unique_ptr<FftResolution>> resolutions;
        std::vector<float> finiteLeft, finiteRight;
    };

    std::vector<WorkerScratch> workerScratch;
    void buildWorkerScratch();
    void analyseBlockBy (int worker, const float* left, const float* right, float gain, float* bandOut, float* wideOut) noexcept;
    void analyseBlockIn (std::vector<std::unique_ptr<FftResolution>>& scratch, std::vector<float>& cleanLeft, std::vector<float>& cleanRight,
                         const float* left, const float* right, float gain, float* bandOut, float* wideOut) noexcept;
    void resetMaskingState() noexcept;

    struct RunList
    {
        std::array<FlaggedBand, kMaxRuns> entries;
        int size = 0;
    };

    void findRuns (int first, int second, RunList& runs) const noexcept;
    void buildResolutions();
    void buildBands();
    void buildSpreadMatrix();
    void computeWeighting();
};

} // namespace tsl

#pragma once

#include "engine/EngineSettings.h"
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
    static constexpr int kNumRegions = 3;

    AnalysisEngine() = default;

    /** [analysis thread] Rebuilds the layout for a sample rate and settings; allocates. */
    void reconfigure (double newSampleRate, const EngineSettings& newSettings);

    /** [analysis thread] Applies the six settings that need no reconfiguration. */
    void updateSettings (const EngineSettings& newSettings);

    /** [analysis thread] Unconfigured, another sample rate (NaN included) or a structural change. */
    bool needsReconfigure (double processorSampleRate, const EngineSettings& current) const noexcept;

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

private:
    void buildResolutions();
    void buildBands();
    void buildSpreadMatrix();
    void computeWeighting();
};

} // namespace tsl

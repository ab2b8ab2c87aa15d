/*
 * Turns a sample rate and a set of settings into the fixed layout that the analysis reads on every
 * step: FFT records, band edges as bin positions, spreading weights and the weighting curve. A
 * full rebuild goes from FFT sizes to bands, then to whatever depends on either, and ends by
 * clearing the measured state and applying the lighter settings. Those lighter settings can also
 * be changed alone, which leaves the layout and the history in place. A separate check tells the
 * caller when a full rebuild is due.
 */
#include "engine/AnalysisEngine.h"

#include "engine/BandLayout.h"
#include "engine/MaskingCurves.h"

#include <algorithm>

namespace tsl
{

// Zero in a decibel row would mean 0 dB, so the resets put silence there before the engine is
// configured.
AnalysisEngine::AnalysisEngine()
{
    resetBandState();
    resetMaskingState();
}

void AnalysisEngine::reconfigure (double newSampleRate, const EngineSettings& newSettings)
{
    sampleRate = newSampleRate;
    settings = newSettings;

    // The order matters: buildBands looks up the records made here, and buildWorkerScratch below
    // copies the binsRead that buildBands works out.
    buildResolutions();
    buildBands();
    finiteLeft.assign (static_cast<size_t> (mainFftSize), 0.0f);

    // Every instance owns an engine but only analyzers configure one, so the
    // 2 MB of pair sums are allocated here, once, for the full 32 × 32 × 241.
    if (pairCoveredSum.empty())
    {
        pairCoveredSum.resize (static_cast<size_t> (kNumSlots) * kNumSlots * kMaxBands);
        pairActiveSum.resize (pairCoveredSum.size());
    }

    finiteRight.assign (static_cast<size_t> (mainFftSize), 0.0f);

    hopSize = hopSizeFor (sampleRate, settings.rateIndex);
    // For example, 1200 samples at 48 kHz last 0.025 s. traceStep derives its smoothing from this
    // time.
    hopSeconds = static_cast<float> (hopSize / sampleRate);

    // Zeroed weighting makes updateSettings compute the curve afresh.
    weightOffsetDb.fill (0.0f);
    weightFactor.fill (0.0f);

    buildWorkerScratch();
    buildSpreadMatrix();
    resetBandState();
    resetMaskingState();
    // settings already equals newSettings here, so comparing the weighting finds no change and the
    // zeroed weightFactor is what triggers the computation. The call also clamps sensitivity and
    // depth, which the plain copy above did not.
    updateSettings (newSettings);
}

// Regions with equal sizes share one record. Sizes of 8192, 2048 and 2048, for instance, would
// give two records and the region map 0, 1, 1.
void AnalysisEngine::buildResolutions()
{
    resolutions.clear();
    const auto sizes = fftSizesFor (sampleRate, settings.resIndex, settings.multiRes);

    for (int region = 0; region < kNumRegions; ++region)
    {
        const auto size = sizes[static_cast<size_t> (region)];
        int match = -1;

        for (size_t candidate = 0; candidate < resolutions.size(); ++candidate)
            if (resolutions[candidate]->fftSize == size)
                match = static_cast<int> (candidate);

        if (match < 0)
        {
            resolutions.push_back (std::make_unique<FftResolution> (size, settings.windowType, sampleRate, measuresPlans));
            match = static_cast<int> (resolutions.size()) - 1;
        }

        regionResolution[static_cast<size_t> (region)] = match;
    }

    // The first region's size is the window length callers must supply. Shorter transforms read
    // the end of that window, so no other region may have a larger size.
    mainFftSize = sizes[0];
}

// Worker 0 uses the engine's own records, so four workers need three entries here. The lower bound
// of 0 covers a trackWorkers below 1.
void AnalysisEngine::buildWorkerScratch()
{
    workerScratch.clear();
    workerScratch.resize (static_cast<size_t> (std::max (trackWorkers - 1, 0)));

    for (auto& scratch : workerScratch)
    {
        for (const auto& resolution : resolutions)
        {
            // The records keep the order of resolutions, because bandResolution indexes whichever
            // list a worker uses.
            scratch.resolutions.push_back (std::make_unique<FftResolution> (resolution->fftSize, settings.windowType, sampleRate, measuresPlans));
            scratch.resolutions.back()->binsRead = resolution->binsRead;
        }

        scratch.finiteLeft.assign (static_cast<size_t> (mainFftSize), 0.0f);
        scratch.finiteRight.assign (static_cast<size_t> (mainFftSize), 0.0f);
    }
}

// The first pass picks each band's record by its centre frequency. The second finds where the
// band's edges fall in that record's spectrum and how many bins have to be computed.
void AnalysisEngine::buildBands()
{
    bandCount = bandCountFor (settings.bandsIndex);

    for (int j = 0; j < bandCount; ++j)
    {
        const auto band = bandAt (j, settings.bandsIndex, sampleRate);
        const auto index = static_cast<size_t> (j);
        bandCentreHz[index] = band.centreHz;
        bandLowHz[index] = band.lowHz;
        bandHighHz[index] = band.highHz;
        bandResolution[index] = regionResolution[static_cast<size_t> (regionForBand (band.centreHz))];
    }

    // Counts start from zero and are raised below. A record that no band uses stays at 0, and
    // transformInto then skips it.
    for (auto& resolution : resolutions)
        resolution->binsRead = 0;

    for (int j = 0; j < bandCount; ++j)
    {
        const auto index = static_cast<size_t> (j);
        auto& resolution = *resolutions[static_cast<size_t> (bandResolution[index])];
        const auto half = resolution.fftSize / 2;
        const auto lobeHz = resolution.binHz * resolution.lobeHalfWidthBins;
        // The widened edges reach at least one lobe half-width either side of the centre and are
        // never narrower than the band. A band of 98 to 102 Hz centred on 100 Hz with a 12 Hz lobe
        // widens to 88 to 112 Hz.
        const float edgesHz[] = { bandLowHz[index], bandHighHz[index],
                                  std::min (bandCentreHz[index] - lobeHz, bandLowHz[index]),
                                  std::max (bandCentreHz[index] + lobeHz, bandHighHz[index]) };
        auto& readout = bandReadouts[index];

        // Bin k covers positions k .. k + 1, its power spread evenly over them.
        for (size_t edge = 0; edge < 4; ++edge)
        {
            // Bin k is centred on k times binHz, so adding 0.5 makes its lower border the whole
            // number k. With binHz 5, an edge at 102 Hz gives 20.9, which is bin 20 and fraction
            // 0.9.
            const auto position = std::clamp (static_cast<double> (edgesHz[edge]) / resolution.binHz + 0.5, 0.0, static_cast<double> (half + 1));
            // At the topmost position, half + 1, the bin stays at half and the fraction becomes 1,
            // so the last bin counts whole and no index passes it.
            const auto bin = std::min (static_cast<int> (position), half);
            readout.bin[edge] = bin;
            readout.fraction[edge] = position - bin;
            resolution.binsRead = std::max (resolution.binsRead, bin + 1);
        }
    }
}

void AnalysisEngine::buildSpreadMatrix()
{
    const auto n = static_cast<size_t> (bandCount);
    spreadMatrix.assign (n * n, 0.0f);

    for (size_t i = 0; i < n; ++i)
    {
        // Starting on the diagonal keeps the range non-empty even for a row without a positive
        // weight.
        auto first = static_cast<int> (i);
        auto last = static_cast<int> (i);

        for (size_t j = 0; j < n; ++j)
        {
            // With spreading off the matrix is the identity, so a band's power stays in its own
            // band.
            const auto weight = settings.spreadMode == spreadOff ? (i == j ? 1.0f : 0.0f)
                                                                 : spreadWeight (settings.spreadMode, bandCentreHz[i], bandCentreHz[j]);
            spreadMatrix[i * n + j] = weight;

            if (weight > 0.0f)
            {
                first = std::min (first, static_cast<int> (j));
                last = std::max (last, static_cast<int> (j));
            }
        }

        spreadFirst[i] = first;
        spreadLast[i] = last;
    }

    spreadGroups.clear();

    // 241 bands make 31 groups, the last holding a single row.
    for (size_t group = 0, i0 = 0; i0 < n; ++group, i0 += kSpreadLanes)
    {
        const auto rows = std::min (n - i0, static_cast<size_t> (kSpreadLanes));
        const auto first = *std::min_element (spreadFirst.begin() + static_cast<std::ptrdiff_t> (i0), spreadFirst.begin() + static_cast<std::ptrdiff_t> (i0 + rows));
        const auto last = *std::max_element (spreadLast.begin() + static_cast<std::ptrdiff_t> (i0), spreadLast.begin() + static_cast<std::ptrdiff_t> (i0 + rows));
        spreadGroupFirst[group] = first;
        spreadGroupLast[group] = last;
        // Column j of this group is found at this offset plus j minus the group's first column.
        spreadGroupOffset[group] = spreadGroups.size();

        for (auto j = static_cast<size_t> (first); j <= static_cast<size_t> (last); ++j)
        {
            // Zeroed first, so that the unused lanes of a short last group add nothing to a sum.
            SpreadColumn column {};

            for (size_t lane = 0; lane < rows; ++lane)
                column.weight[lane] = spreadMatrix[(i0 + lane) * n + j];

            spreadGroups.push_back (column);
        }
    }
}

void AnalysisEngine::updateSettings (const EngineSettings& newSettings)
{
    // A zero first factor marks a curve not computed for the current bands. This must be evaluated
    // before settings.weighting is overwritten below.
    const auto weightingChanged = newSettings.weighting != settings.weighting || weightFactor[0] == 0.0f;

    settings.weighting = newSettings.weighting;
    settings.integIndex = newSettings.integIndex;
    settings.speedIndex = newSettings.speedIndex;
    settings.sensitivity = std::clamp (newSettings.sensitivity, 0.0f, 1.0f);
    settings.depthDb = std::clamp (newSettings.depthDb, 12.0f, 48.0f);
    settings.floorDb = newSettings.floorDb;

    if (weightingChanged && bandCount > 0)
        computeWeighting();
}

void AnalysisEngine::computeWeighting()
{
    for (size_t j = 0; j < static_cast<size_t> (bandCount); ++j)
    {
        weightOffsetDb[j] = weightOffsetDbAt (settings.weighting, bandCentreHz[j]);
        weightFactor[j] = weightFactorAt (settings.weighting, bandCentreHz[j]);
    }
}

bool AnalysisEngine::needsReconfigure (double processorSampleRate, const EngineSettings& current) const noexcept
{
    // A NaN rate compares unequal, so it reconfigures too.
    return bandCount <= 0 || ! (processorSampleRate == sampleRate) || ! current.hasSameStructureAs (settings);
}

} // namespace tsl

/*
 * Measures the power in each band of a stereo window and smooths it into display traces. A step
 * first clears the analysed flags. Each window is then transformed at every FFT size in use, the
 * bin powers are turned into running sums, and a band's power is read as the difference of two
 * sums. Workers can do this for different slots at once because each has its own transforms and
 * copies and writes to its own slot's rows. The traces are moved afterwards, from the wide powers
 * stored by the analysis.
 */
#include "engine/AnalysisEngine.h"

#include "engine/Decibels.h"
#include "engine/Restrict.h"
#include "engine/WindowPasses.h"

#include <algorithm>
#include <cmath>

namespace tsl
{

namespace
{
// Compared with settings.channelMode in transformInto, where any other value is treated as stereo.
constexpr int channelStereo = 0, channelMid = 1, channelSide = 2, channelLeft = 3, channelRight = 4;

/** Running sums of power[0 .. last] into sums[1 .. last + 1], in double. Four
    quarters are summed as independent chains and then joined, which is the
    same sum in another order and four times shorter a dependency chain. */
void runningSums (const float* power, int last, double* sums) noexcept
{
    const auto count = last + 1;
    const auto quarter = count / 4;
    sums[0] = 0.0;

    // Below 64 bins a plain loop does the work.
    if (quarter < 16)
    {
        for (int k = 0; k < count; ++k)
            sums[k + 1] = sums[k] + static_cast<double> (power[k]);

        return;
    }

    // With 70 bins a quarter is 17: the chains start at bins 0, 17, 34 and 51, and the leftover
    // bins 68 and 69 continue the fourth chain.
    double chain[4] = {};

    for (int k = 0; k < quarter; ++k)
        for (int quarterIndex = 0; quarterIndex < 4; ++quarterIndex)
        {
            chain[quarterIndex] += static_cast<double> (power[quarterIndex * quarter + k]);
            sums[quarterIndex * quarter + k + 1] = chain[quarterIndex];
        }

    for (int k = 4 * quarter; k < count; ++k)
    {
        chain[3] += static_cast<double> (power[k]);
        sums[k + 1] = chain[3];
    }

    // Quarters must be joined in ascending order. The offset is the last sum of the quarter
    // before, which is a true running total only after that quarter has had its own offset added.
    for (int quarterIndex = 1; quarterIndex < 4; ++quarterIndex)
    {
        const auto offset = sums[quarterIndex * quarter];
        const auto end = quarterIndex == 3 ? count : (quarterIndex + 1) * quarter;

        for (int k = quarterIndex * quarter; k < end; ++k)
            sums[k + 1] += offset;
    }
}

struct TraceBallistics
{
    float attackSeconds, releaseSeconds;
};

// Indexed by speedIndex. The attack is shorter than the release in every entry, so traces rise
// quickly and fall slowly.
constexpr TraceBallistics traceSpeeds[] = { { 0.01f, 0.15f }, { 0.03f, 0.4f }, { 0.1f, 1.5f } };
} // namespace

// Clears every row over its full length, beyond bandCount too, so no old values show up if a later
// layout has more bands. The layout itself is untouched.
void AnalysisEngine::resetBandState() noexcept
{
    for (auto* rows : { &bandPower, &widePower, &tracePower })
        for (auto& row : *rows)
            row.fill (0.0f);

    for (auto& row : traceDb)
        row.fill (silenceDb);

    ownBandPower.fill (0.0f);
    ownWidePower.fill (0.0f);
    ownTracePower.fill (0.0f);
    ownTraceDb.fill (silenceDb);
    analysedNow.fill (false);
    ownAnalysed = false;
}

void AnalysisEngine::beginHop() noexcept
{
    // Plans are exchanged here because the step has not yet handed any track to a worker, so none
    // of these transforms is running.
    if (measuresPlans)
    {
        for (auto& resolution : resolutions)
            resolution->fft.adoptMeasuredPlan();

        for (auto& scratch : workerScratch)
            for (auto& resolution : scratch.resolutions)
                resolution->fft.adoptMeasuredPlan();
    }

    // The power rows keep the previous step's values. These flags alone tell whether a row belongs
    // to the current step.
    analysedNow.fill (false);
    ownAnalysed = false;
}

void AnalysisEngine::transformInto (FftResolution& resolution, const float* left, const float* right) noexcept
{
    // No band reads this record. Going on would also make the last bin -1.
    if (resolution.binsRead == 0)
        return;

    const auto n = resolution.fftSize;
    // Shorter transforms take the newest samples: with a main size of 8192 and n of 2048 the
    // offset is 6144.
    const auto offset = mainFftSize - n;
    // The transform's scratch never overlaps the input windows.
    const float* TSL_RESTRICT l = left + offset;
    const float* TSL_RESTRICT rt = right + offset;
    const float* TSL_RESTRICT w = resolution.windowTable.data();
    float* TSL_RESTRICT input = resolution.fft.input();
    float* TSL_RESTRICT power = resolution.powerSpectrum.data();
    // Bins above the highest one a band reads are never squared nor summed:
    // the larger sizes serve only the low bands.
    const auto last = resolution.binsRead - 1;
    const auto mode = settings.channelMode;

    const auto window = [&] (float leftWeight, float rightWeight)
    {
        WindowPasses::weighted (l, rt, w, leftWeight, rightWeight, n, input);
    };

    // The spectrum holds real and imaginary parts in pairs. With accumulate set, the new powers
    // are added to those of the previous transform, which is how mid and side are combined.
    const auto transform = [&] (bool accumulate)
    {
        resolution.fft.perform();
        const float* TSL_RESTRICT bins = resolution.fft.spectrum();

        for (int k = 1; k <= last; ++k)
        {
            const auto re = bins[2 * k];
            const auto im = bins[2 * k + 1];
            power[k] = (accumulate ? power[k] : 0.0f) + re * re + im * im;
        }

        // Bin 0 is left out of every band, and it must still be written because runningSums reads
        // it.
        power[0] = 0.0f;
    };

    switch (mode)
    {
        case channelSide:  window (0.5f, -0.5f); transform (false); break;
        case channelLeft:  window (1.0f, 0.0f);  transform (false); break;
        case channelRight: window (0.0f, 1.0f);  transform (false); break;
        case channelMid:   window (0.5f, 0.5f);  transform (false); break;

        case channelStereo:
        default:
        {
            // The side transform is needed only when the channels differ; their
            // sum's and difference's energies come with the mid window's pass.
            float midEnergy = 0.0f, sideEnergy = 0.0f;
            WindowPasses::midAndEnergies (l, rt, w, n, input, midEnergy, sideEnergy);
            transform (false);

            // The side is skipped when its energy is about 90 dB or more below the mid's, or
            // practically nothing. When both are used, the power is the mean of the channels'
            // powers: left 1 and right 0 give 0.25 + 0.25 = 0.5.
            if (sideEnergy > midEnergy * 1e-9f + 1e-18f)
            {
                // This overwrites the transform's input, so the mid has to be transformed and its
                // powers stored before this point.
                window (0.5f, -0.5f);
                transform (true);
            }

            break;
        }
    }

    // Entry k then holds the power of all bins below k, and entry binsRead the total.
    runningSums (power, last, resolution.cumulativePower.data());
}

// Uses the same records and copies as worker 0, so it must not run while worker 0 is analysing.
void AnalysisEngine::analyseBlock (const float* left, const float* right, float gain, float* bandOut, float* wideOut) noexcept
{
    analyseBlockIn (resolutions, finiteLeft, finiteRight, left, right, gain, bandOut, wideOut);
}

void AnalysisEngine::analyseBlockIn (std::vector<std::unique_ptr<FftResolution>>& scratch, std::vector<float>& cleanLeftCopy, std::vector<float>& cleanRightCopy,
                                     const float* left, const float* right, float gain, float* bandOut, float* wideOut) noexcept
{
    for (auto& resolution : scratch)
        transformInto (*resolution, left, right);

    // A NaN or infinite sample reaches every bin of its transform, so the
    // power summed over the bins read is non-finite. The window is then
    // analysed as silence, so that one bad sample cannot poison a track's
    // coverage history for good; clean windows pay one test per size.
    const auto isClean = [] (const std::unique_ptr<FftResolution>& r)
    {
        return std::isfinite (r->cumulativePower[static_cast<size_t> (r->binsRead)]);
    };

    if (! std::all_of (scratch.begin(), scratch.end(), isClean))
    {
        const auto sanitise = [] (const float* in, std::vector<float>& out)
        {
            // The length comes from the copy, which reconfigure sizes to mainFftSize, so both
            // inputs must hold at least that many samples.
            std::transform (in, in + out.size(), out.begin(), [] (float x) { return std::isfinite (x) ? x : 0.0f; });
            return out.data();
        };

        const auto* cleanLeft = sanitise (left, cleanLeftCopy);
        const auto* cleanRight = sanitise (right, cleanRightCopy);

        for (auto& resolution : scratch)
            transformInto (*resolution, cleanLeft, cleanRight);
    }

    // Power grows with the square of the gain: a gain of 0.5 scales it by 0.25.
    const auto gainSquared = static_cast<double> (gain) * static_cast<double> (gain);

    for (int j = 0; j < bandCount; ++j)
    {
        const auto index = static_cast<size_t> (j);
        const auto& resolution = *scratch[static_cast<size_t> (bandResolution[index])];
        const auto* sums = resolution.cumulativePower.data();
        const auto* power = resolution.powerSpectrum.data();
        const auto& readout = bandReadouts[index];

        // Power from bin 0 up to an edge: the whole bins below it plus a share of the bin it falls
        // in. With a sum of 5, a bin power of 2 and a fraction of 0.9 this is 6.8.
        const auto cumulative = [&] (BandReadout::Edge edge)
        {
            const auto bin = static_cast<size_t> (readout.bin[edge]);
            return sums[bin] + static_cast<double> (power[bin]) * readout.fraction[edge];
        };

        const auto powerBetween = [&] (BandReadout::Edge low, BandReadout::Edge high)
        {
            const auto difference = cumulative (high) - cumulative (low);
            // Rounding can leave a tiny negative difference, which becomes 0. The argument order
            // matters: std::max returns its first argument when that is NaN, so infinity minus
            // infinity stays NaN and is caught by the check after the loop.
            return static_cast<float> (std::max (difference, 0.0) * resolution.powerScale * gainSquared);
        };

        bandOut[j] = powerBetween (BandReadout::low, BandReadout::high);

        if (wideOut != nullptr)
            wideOut[j] = powerBetween (BandReadout::wideLow, BandReadout::wideHigh);
    }

    // Huge but finite samples (a filter blowing up upstream, damaged float data)
    // overflow the squared magnitudes. Such a window is analysed as silence, so
    // that nothing non-finite ever reaches the traces or the coverage history.
    const auto finite = [this] (const float* row)
    {
        return row == nullptr || std::all_of (row, row + bandCount, [] (float p) { return std::isfinite (p); });
    };

    if (! finite (bandOut) || ! finite (wideOut))
    {
        // Both rows are cleared even if just one held a bad value, so that they describe the same
        // silent window.
        std::fill_n (bandOut, bandCount, 0.0f);

        if (wideOut != nullptr)
            std::fill_n (wideOut, bandCount, 0.0f);
    }
}

// Worker k above 0 uses scratch entry k - 1. The index is not checked here, so callers must have
// checked it.
void AnalysisEngine::analyseBlockBy (int worker, const float* left, const float* right, float gain, float* bandOut, float* wideOut) noexcept
{
    if (worker == 0)
        analyseBlock (left, right, gain, bandOut, wideOut);
    else
    {
        auto& scratch = workerScratch[static_cast<size_t> (worker - 1)];
        analyseBlockIn (scratch.resolutions, scratch.finiteLeft, scratch.finiteRight, left, right, gain, bandOut, wideOut);
    }
}

void AnalysisEngine::analyseTrack (int slot, const float* left, const float* right, float gain, int worker) noexcept
{
    // A worker number equal to the scratch count is valid, since worker 0 has no entry there. A
    // rejected call leaves the slot's flag and rows as they were.
    if (slot < 0 || slot >= kNumSlots || bandCount == 0 || worker < 0 || worker > static_cast<int> (workerScratch.size()))
        return;

    const auto index = static_cast<size_t> (slot);
    analyseBlockBy (worker, left, right, gain, bandPower[index].data(), widePower[index].data());

    // Each flag is a separate bool, so workers on different slots can set theirs at the same time.
    analysedNow[index] = true;
}

void AnalysisEngine::analyseOwnInput (const float* left, const float* right, int worker) noexcept
{
    if (bandCount == 0 || worker < 0 || worker > static_cast<int> (workerScratch.size()))
        return;

    analyseBlockBy (worker, left, right, 1.0f, ownBandPower.data(), ownWidePower.data());
    ownAnalysed = true;
}

// Moves each trace a fixed share of the way to its target per hop, derived from the hop length so
// that the speed in seconds holds at any rate. At 0.025 s and the middle speed the shares are
// about 0.565 up and 0.061 down, so a jump from 0 to 1 shows 0.565 after one hop.
void AnalysisEngine::traceStep (const BandRow& wide, BandRow& trace, BandRow& traceLevelDb) const noexcept
{
    const auto& speed = traceSpeeds[std::clamp (settings.speedIndex, 0, 2)];
    const auto attack = 1.0f - std::exp (-hopSeconds / speed.attackSeconds);
    const auto release = 1.0f - std::exp (-hopSeconds / speed.releaseSeconds);

    for (size_t j = 0; j < static_cast<size_t> (bandCount); ++j)
    {
        const auto x = wide[j];
        auto y = trace[j];
        // The share lies between 0 and 1, so a trace approaches its target without overshooting.
        y += (x - y) * (x > y ? attack : release);
        trace[j] = y;
        traceLevelDb[j] = powerToDb (y);
    }
}

void AnalysisEngine::updateTrace (int slot) noexcept
{
    if (slot < 0 || slot >= kNumSlots)
        return;

    const auto index = static_cast<size_t> (slot);
    // Reads the stored wide power without looking at analysedNow, so a slot not analysed in this
    // step moves towards its last stored value.
    traceStep (widePower[index], tracePower[index], traceDb[index]);
}

// Needs no slot check, and before the first reconfigure the loop in traceStep has no bands to
// visit.
void AnalysisEngine::updateOwnTrace() noexcept
{
    traceStep (ownWidePower, ownTracePower, ownTraceDb);
}

} // namespace tsl

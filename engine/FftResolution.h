#pragma once

#include "engine/RealFft.h"

#include <vector>

namespace tsl
{

/** One FFT size in use, with its window, scratch buffers and scale factors. */
struct FftResolution
{
    FftResolution (int size, int windowType, double sampleRate, bool measurePlan);

    int fftSize;
    RealFft fft;
    std::vector<float> windowTable;
    std::vector<float> powerSpectrum;
    std::vector<double> cumulativePower;

    /** 4 / (N × Σ w²): a full-scale sine whose lobe lies inside one band reads 1.0 there. */
    float powerScale;
    float binHz;
    float lobeHalfWidthBins;

    /** Bins 0 … binsRead − 1 are the ones the bands of this size read; the
        power spectrum and its running sums stop there. 0: no band uses it. */
    int binsRead = 0;
};

} // namespace tsl

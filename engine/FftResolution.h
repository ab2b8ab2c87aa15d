#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace tsl
{

/** One FFT size in use, with its window, scratch buffers and scale factors. */
struct FftResolution
{
    FftResolution (int size, int windowType, double sampleRate);

    int fftSize;
    juce::dsp::FFT fft;
    std::vector<float> windowTable;
    std::vector<float> workBuffer;
    std::vector<float> powerSpectrum;
    std::vector<double> cumulativePower;

    /** 4 / (N × Σ w²): a full-scale sine whose lobe lies inside one band reads 1.0 there. */
    float powerScale;
    float binHz;
    float lobeHalfWidthBins;
};

} // namespace tsl

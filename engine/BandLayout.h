#pragma once

#include <array>

namespace tsl
{

/** FFT sizes N0, N1, N2 for bands below 250 Hz, below 2 kHz and above. */
std::array<int, 3> fftSizesFor (double sampleRate, int resIndex, bool multiRes) noexcept;

/** Samples between two analysis steps, halves rounded away from zero, at least 16. */
int hopSizeFor (double sampleRate, int rateIndex) noexcept;

/** 3, 6, 12 or 24. */
int bandsPerOctave (int bandsIndex) noexcept;

/** Ten octaves from 20 Hz plus the closing band: 31, 61, 121 or 241. */
int bandCountFor (int bandsIndex) noexcept;

/** Which of the three FFT regions serves a band centred at centreHz. */
int regionForBand (float centreHz) noexcept;

struct Band
{
    float centreHz, lowHz, highHz;
};

/** Band j's centre (never clamped) and edges (clamped to 0.49 × the sample rate), in single precision. */
Band bandAt (int j, int bandsIndex, double sampleRate) noexcept;

} // namespace tsl

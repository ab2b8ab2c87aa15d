/*
 * Prepares one transform size for a given window: fills the window table, allows size / 2 + 1 bins
 * for the spectrum and one entry more for its running sums, and derives the power scale from the
 * window's energy.
 */
#include "engine/FftResolution.h"

#include "engine/Windows.h"

#include <cmath>

namespace tsl
{

FftResolution::FftResolution (int size, int windowType, double sampleRate, bool measurePlan)
    : fftSize (size),
      fft (size, measurePlan),
      windowTable (static_cast<size_t> (size)),
      powerSpectrum (static_cast<size_t> (size / 2 + 1), 0.0f),
      cumulativePower (static_cast<size_t> (size / 2 + 2), 0.0),
      powerScale (0.0f),
      binHz (static_cast<float> (sampleRate / size)),
      lobeHalfWidthBins (tsl::lobeHalfWidthBins (windowType))
{
    fillWindow (windowType, windowTable.data(), size);

    double sumOfSquares = 0.0;

    for (const auto coefficient : windowTable)
        sumOfSquares += static_cast<double> (coefficient) * static_cast<double> (coefficient);

    // A full-scale sine leaves about N × Σ w² / 4 in its one-sided lobe, which this factor brings
    // to 1.
    powerScale = static_cast<float> (4.0 / (size * sumOfSquares));
}

} // namespace tsl

/*
 * Windows a stereo pair into one output buffer, either as a weighted sum or as the mid signal
 * together with two energies. Each pass has a single inline loop body, which is built into a
 * function that targets AVX2 and also into the plain public method, so both paths run the same
 * source. The public methods pick the path with cpuHasAvx2(); without TSL_AVX2_PATH only the plain
 * one is built.
 */
#include "engine/WindowPasses.h"

#include "engine/CpuFeatures.h"
#include "engine/Restrict.h"
#include "engine/SimdSum.h"

namespace tsl
{
namespace
{
// The restrict qualifiers promise the compiler that out overlaps none of the inputs, so a caller
// must not window in place.
TSL_INLINE void weightedBody (const float* TSL_RESTRICT left, const float* TSL_RESTRICT right, const float* TSL_RESTRICT window,
                              float leftWeight, float rightWeight, int length, float* TSL_RESTRICT out) noexcept
{
    for (int i = 0; i < length; ++i)
        out[i] = window[i] * (leftWeight * left[i] + rightWeight * right[i]);
}

TSL_INLINE void midAndEnergiesBody (const float* TSL_RESTRICT left, const float* TSL_RESTRICT right, const float* TSL_RESTRICT window,
                                    int length, float* TSL_RESTRICT out, float& midEnergy, float& sideEnergy) noexcept
{
    float mid = 0.0f, side = 0.0f;

    TSL_SIMD_SUM (mid, side)
    for (int i = 0; i < length; ++i)
    {
        const auto leftSample = left[i], rightSample = right[i];
        out[i] = window[i] * (0.5f * leftSample + 0.5f * rightSample);
        // The energies use the samples before the window and without the halving: left = 1 and
        // right = -1 write 0 to out, add 0 to mid and 4 to side.
        mid += (leftSample + rightSample) * (leftSample + rightSample);
        side += (leftSample - rightSample) * (leftSample - rightSample);
    }

    midEnergy = mid;
    sideEnergy = side;
}

#if TSL_AVX2_PATH
TSL_TARGET_AVX2 void weightedAvx2 (const float* left, const float* right, const float* window, float leftWeight, float rightWeight, int length, float* out) noexcept
{
    weightedBody (left, right, window, leftWeight, rightWeight, length, out);
}

TSL_TARGET_AVX2 void midAndEnergiesAvx2 (const float* left, const float* right, const float* window, int length, float* out, float& mid, float& side) noexcept
{
    midAndEnergiesBody (left, right, window, length, out, mid, side);
}
#endif
} // namespace

void WindowPasses::weighted (const float* left, const float* right, const float* window, float leftWeight, float rightWeight, int length, float* out) noexcept
{
#if TSL_AVX2_PATH
    if (cpuHasAvx2())
        return weightedAvx2 (left, right, window, leftWeight, rightWeight, length, out);
#endif
    weightedBody (left, right, window, leftWeight, rightWeight, length, out);
}

void WindowPasses::midAndEnergies (const float* left, const float* right, const float* window, int length, float* out, float& midEnergy, float& sideEnergy) noexcept
{
#if TSL_AVX2_PATH
    if (cpuHasAvx2())
        return midAndEnergiesAvx2 (left, right, window, length, out, midEnergy, sideEnergy);
#endif
    midAndEnergiesBody (left, right, window, length, out, midEnergy, sideEnergy);
}

} // namespace tsl

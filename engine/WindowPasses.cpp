#include "engine/WindowPasses.h"

#include "engine/CpuFeatures.h"
#include "engine/Restrict.h"
#include "engine/SimdSum.h"

namespace tsl
{
namespace
{
TSL_INLINE void weightedBody (const float* TSL_RESTRICT l, const float* TSL_RESTRICT r, const float* TSL_RESTRICT w,
                              float leftWeight, float rightWeight, int n, float* TSL_RESTRICT out) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = w[i] * (leftWeight * l[i] + rightWeight * r[i]);
}

TSL_INLINE void midAndEnergiesBody (const float* TSL_RESTRICT l, const float* TSL_RESTRICT r, const float* TSL_RESTRICT w,
                                    int n, float* TSL_RESTRICT out, float& midEnergy, float& sideEnergy) noexcept
{
    float mid = 0.0f, side = 0.0f;

    TSL_SIMD_SUM (mid, side)
    for (int i = 0; i < n; ++i)
    {
        const auto a = l[i], b = r[i];
        out[i] = w[i] * (0.5f * a + 0.5f * b);
        mid += (a + b) * (a + b);
        side += (a - b) * (a - b);
    }

    midEnergy = mid;
    sideEnergy = side;
}

#if TSL_AVX2_PATH
TSL_TARGET_AVX2 void weightedAvx2 (const float* l, const float* r, const float* w, float lw, float rw, int n, float* out) noexcept
{
    weightedBody (l, r, w, lw, rw, n, out);
}

TSL_TARGET_AVX2 void midAndEnergiesAvx2 (const float* l, const float* r, const float* w, int n, float* out, float& mid, float& side) noexcept
{
    midAndEnergiesBody (l, r, w, n, out, mid, side);
}
#endif
} // namespace

void WindowPasses::weighted (const float* l, const float* r, const float* w, float leftWeight, float rightWeight, int n, float* out) noexcept
{
#if TSL_AVX2_PATH
    if (cpuHasAvx2())
        return weightedAvx2 (l, r, w, leftWeight, rightWeight, n, out);
#endif
    weightedBody (l, r, w, leftWeight, rightWeight, n, out);
}

void WindowPasses::midAndEnergies (const float* l, const float* r, const float* w, int n, float* out, float& midEnergy, float& sideEnergy) noexcept
{
#if TSL_AVX2_PATH
    if (cpuHasAvx2())
        return midAndEnergiesAvx2 (l, r, w, n, out, midEnergy, sideEnergy);
#endif
    midAndEnergiesBody (l, r, w, n, out, midEnergy, sideEnergy);
}

} // namespace tsl

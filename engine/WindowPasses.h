#pragma once

namespace tsl
{

/** The passes that write a window of a stereo pair into a transform's input.
    On x86 processors with AVX2 they run 8 lanes wide, chosen once at run time;
    elsewhere in the lanes the build targets. Every written sample is the same
    either way. */
struct WindowPasses
{
    /** out[i] = w[i] × (leftWeight × l[i] + rightWeight × r[i]). */
    static void weighted (const float* l, const float* r, const float* w, float leftWeight, float rightWeight, int n, float* out) noexcept;

    /** The mid window, w[i] × (l[i] + r[i]) / 2, and the energies of l + r and
        l − r over the window's span, which tell whether the side is silent.
        The energies' summation order follows the lanes. */
    static void midAndEnergies (const float* l, const float* r, const float* w, int n, float* out, float& midEnergy, float& sideEnergy) noexcept;
};

} // namespace tsl

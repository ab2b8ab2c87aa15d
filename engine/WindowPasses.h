#pragma once

namespace tsl
{

/** The passes that write a window of a stereo pair into a transform's input.
    On x86 processors with AVX2 they run 8 lanes wide, chosen once at run time;
    elsewhere in the lanes the build targets. Every written sample is the same
    either way. */
struct WindowPasses
{
    /** out[i] = window[i] × (leftWeight × left[i] + rightWeight × right[i]). */
    static void weighted (const float* left, const float* right, const float* window, float leftWeight, float rightWeight, int length, float* out) noexcept;

    /** The mid window, window[i] × (left[i] + right[i]) / 2, and the energies of left + right and
        left − right over the window's span, which tell whether the side is silent.
        The energies' summation order follows the lanes. */
    static void midAndEnergies (const float* left, const float* right, const float* window, int length, float* out, float& midEnergy, float& sideEnergy) noexcept;
};

} // namespace tsl

#pragma once

// A loop body written once can be compiled a second time for AVX2 and chosen
// at run time: the body is forced inline into a wrapper marked
// TSL_TARGET_AVX2, and callers take that wrapper when cpuHasAvx2() says so.
// Only wider lanes are asked for (no FMA), so that every product and sum
// rounds as in the plain build.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    #define TSL_AVX2_PATH 1
    #define TSL_INLINE inline __attribute__ ((always_inline))
    #define TSL_TARGET_AVX2 __attribute__ ((target ("avx2")))
#else
    #define TSL_AVX2_PATH 0
    #define TSL_INLINE inline
    #define TSL_TARGET_AVX2
#endif

namespace tsl
{

/** Whether the AVX2 paths run: this processor has AVX2, such a path is built,
    and the plain paths are not asked for. */
bool cpuHasAvx2() noexcept;

/** Takes the plain paths even where AVX2 runs (tests compare the two); an arm64 build's
    NEON copies, which have a plain path beside them, follow it too. */
void usePlainPathsOnly (bool plainOnly) noexcept;

/** Whether usePlainPathsOnly asked for the plain paths. */
bool plainPathsAsked() noexcept;

} // namespace tsl

#pragma once

// Promises the compiler that a pointer's data is reached through no other
// pointer in scope, so that the engine's inner loops vectorise.
#if defined(_MSC_VER) || defined(__GNUC__) || defined(__clang__)
    #define TSL_RESTRICT __restrict
#else
    #define TSL_RESTRICT
#endif

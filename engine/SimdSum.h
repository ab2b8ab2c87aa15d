#pragma once

// Lets the compiler reorder the named float sums of the next loop into vector
// lanes (OpenMP's simd reduction, which needs no runtime). Where it is not
// understood the loop stays a plain sequential sum.
#if defined(__GNUC__) || defined(__clang__)
    #define TSL_PRAGMA(text) _Pragma (#text)
    #define TSL_SIMD_SUM(...) TSL_PRAGMA (omp simd reduction (+ : __VA_ARGS__))
#else
    #define TSL_SIMD_SUM(...)
#endif

/*
 * Picks between the AVX2 and plain loops from a processor test made once and a process-wide
 * switch.
 */
#include "engine/CpuFeatures.h"

#include <atomic>

namespace tsl
{
namespace
{
std::atomic<bool> plainPathsOnly { false };
}

bool cpuHasAvx2() noexcept
{
#if TSL_AVX2_PATH
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    // The switch is read at each call, so it can change after the test.
    return has && ! plainPathsOnly.load (std::memory_order_relaxed);
#else
    return false;
#endif
}

bool plainPathsAsked() noexcept
{
    return plainPathsOnly.load (std::memory_order_relaxed);
}

void usePlainPathsOnly (bool plainOnly) noexcept
{
    plainPathsOnly.store (plainOnly, std::memory_order_relaxed);
}

} // namespace tsl

#include "engine/CpuFeatures.h"

namespace tsl
{

bool cpuHasAvx2() noexcept
{
#if TSL_AVX2_PATH
    static const bool has = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

} // namespace tsl

#include "plugin/MachineClock.h"

#if defined(_WIN32)
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#else
    #include <time.h>
#endif

uint32_t machineMilliseconds() noexcept
{
#if defined(_WIN32)
    // The performance counter is one count for the whole machine.
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter (&count);
    QueryPerformanceFrequency (&frequency);
    const auto seconds = count.QuadPart / frequency.QuadPart;
    const auto rest = count.QuadPart % frequency.QuadPart;
    return static_cast<uint32_t> (seconds * 1000 + rest * 1000 / frequency.QuadPart);
#else
    // Read in user space (the vDSO): no system call on the audio thread.
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t> (static_cast<uint64_t> (now.tv_sec) * 1000u + static_cast<uint64_t> (now.tv_nsec) / 1000000u);
#endif
}

/*
 * Tells whether the process behind an id has ended, without disturbing it; an unclear answer
 * counts as still running.
 */
#include "plugin/OwnerProcess.h"

#if defined(_WIN32)
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#else
    #include <cerrno>
    #include <csignal>
    #include <limits>
    #include <unistd.h>
#endif

uint64_t currentProcessId() noexcept
{
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<uint64_t> (getpid());
#endif
}

bool processIsGone (uint64_t processId) noexcept
{
#if defined(_WIN32)
    // Checked before the cast to 32 bits, which would turn 0x100000004 into 4, another process's
    // id.
    if (processId == 0 || processId > 0xffffffffu)
        return true;

    auto* process = OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD> (processId));

    // Only an invalid id means gone; a refusal such as access denied means it exists.
    if (process == nullptr)
        return GetLastError() == ERROR_INVALID_PARAMETER;

    DWORD exitCode = 0;
    // An ended process can still be opened while someone holds a handle to it, so the exit code
    // decides.
    const auto running = GetExitCodeProcess (process, &exitCode) == 0 || exitCode == STILL_ACTIVE;
    CloseHandle (process);
    return ! running;
#else
    // Ids that are no process's (0 and negatives would name groups of processes).
    if (processId == 0 || processId > static_cast<uint64_t> (std::numeric_limits<pid_t>::max()))
        return true;

    // Signal 0 delivers nothing and only checks that the target exists; a permission error
    // therefore means it is there.
    return kill (static_cast<pid_t> (processId), 0) != 0 && errno == ESRCH;
#endif
}

#pragma once

#include <cstdint>

/** [any thread] This process's id, as other processes on the machine see it. */
uint64_t currentProcessId() noexcept;

/** [message thread] True only when no process with that id runs on this machine: a process
    the system will not say anything about (another user's, say) counts as running. */
bool processIsGone (uint64_t processId) noexcept;

#pragma once

#include <cstdint>

/** [any thread, never waits] Milliseconds on the machine's monotonic clock: the same count in
    every process, so that a heartbeat stamped in one is judged rightly in another. Wraps. */
uint32_t machineMilliseconds() noexcept;

#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tsl
{

/**
    Where every FFTW plan of the process is made and destroyed.

    FFTW's planner is not thread-safe, so all planning goes through one lock.
    A measured plan of a large transform takes seconds, too long for the
    analysis thread, so a transform starts on an estimated plan at once and
    asks for its size to be measured here, on a background thread; the
    measurement stays in FFTW's wisdom for the life of the process, and the
    transform changes to it between two steps without waiting (RealFft).

    Users hold an instance through juce::SharedResourcePointer, which keeps
    one background thread while any analysis exists.
*/
class FftPlanner
{
public:
    FftPlanner();
    ~FftPlanner();

    FftPlanner (const FftPlanner&) = delete;
    FftPlanner& operator= (const FftPlanner&) = delete;

    /** The lock all planning holds. Recursive, so that a caller may take it
        without waiting (try_lock) before a reconfiguration that plans. */
    static std::recursive_mutex& lock() noexcept;

    /** True once a measured plan of this size is in the process's wisdom. */
    static bool isMeasured (int size) noexcept;

    /** Counts the measurements finished in this process; a transform still on
        an estimated plan looks for wisdom only when this has moved. */
    static uint32_t measuredCount() noexcept;

    /** Queues a measurement of this size unless it is done or queued. */
    void requestMeasurement (int size);

    /** Destroys a plan now if the planner is free, or hands it to the
        background thread, so that no caller waits for a measurement. */
    void destroyPlan (void* plan) noexcept;

    /** Blocks until no measurement is queued or running (tests, benchmarks). */
    void waitUntilIdle();

private:
    void run();

    std::mutex queueLock;
    std::condition_variable queueChanged;
    std::vector<int> queued;
    std::vector<void*> plansToDestroy;
    bool busy = false;
    bool stopping = false;
    std::thread worker;
};

} // namespace tsl

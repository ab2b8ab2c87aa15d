/*
 * Runs FFTW measurements and deferred plan destruction on one worker thread per instance. Callers
 * add sizes and plans under queueLock and signal queueChanged; run takes them from there and works
 * under the process-wide planning lock with queueLock released. Results are published in static
 * atomics, so a size measured through one instance counts for the others. Without FFTW no thread
 * starts, and requests do nothing.
 */
#include "engine/FftPlanner.h"

#include <algorithm>
#include <array>
#include <chrono>

#if TESSALOOM_USE_FFTW
    #include <fftw3.h>
#endif

namespace tsl
{

namespace
{
/** Sizes are powers of two: one flag per exponent, for the life of the process. */
std::array<std::atomic<bool>, 32> measuredSizes {};
std::atomic<uint32_t> measurements { 0 };

int exponentOf (int size) noexcept
{
    int exponent = 0;

    while ((1 << exponent) < size && exponent < 31)
        ++exponent;

    return exponent;
}
} // namespace

FftPlanner::FftPlanner()
{
#if TESSALOOM_USE_FFTW
    worker = std::thread ([this] { run(); });
#endif
}

FftPlanner::~FftPlanner()
{
    {
        const std::lock_guard<std::mutex> guard (queueLock);
        // Set under the lock, or the worker could miss the signal between testing its condition
        // and going to sleep.
        stopping = true;
    }

    queueChanged.notify_all();

    if (worker.joinable())
        worker.join();

#if TESSALOOM_USE_FFTW
    // run returns on stopping without emptying the list, so plans handed over late are destroyed
    // here, after the join, when the worker can no longer touch them.
    const std::lock_guard<std::recursive_mutex> planning (lock());

    for (auto* plan : plansToDestroy)
        fftwf_destroy_plan (static_cast<fftwf_plan> (plan));
#endif
}

std::recursive_mutex& FftPlanner::lock() noexcept
{
    static std::recursive_mutex planning;
    return planning;
}

bool FftPlanner::isMeasured (int size) noexcept
{
    return measuredSizes[static_cast<size_t> (exponentOf (size))].load (std::memory_order_acquire);
}

uint32_t FftPlanner::measuredCount() noexcept
{
    return measurements.load (std::memory_order_acquire);
}

void FftPlanner::requestMeasurement (int size)
{
#if TESSALOOM_USE_FFTW
    if (isMeasured (size))
        return;

    {
        const std::lock_guard<std::mutex> guard (queueLock);

        // A size stays queued until its measurement ends, so this also finds the one in progress.
        if (std::find (queued.begin(), queued.end(), size) != queued.end())
            return;

        queued.push_back (size);
    }

    queueChanged.notify_all();
#else
    (void) size;
#endif
}

void FftPlanner::destroyPlan (void* plan) noexcept
{
#if TESSALOOM_USE_FFTW
    if (plan == nullptr)
        return;

    if (std::unique_lock<std::recursive_mutex> planning (lock(), std::try_to_lock); planning.owns_lock())
    {
        fftwf_destroy_plan (static_cast<fftwf_plan> (plan));
        return;
    }

    {
        const std::lock_guard<std::mutex> guard (queueLock);
        plansToDestroy.push_back (plan);
    }

    queueChanged.notify_all();
#else
    (void) plan;
#endif
}

void FftPlanner::waitUntilIdle()
{
    std::unique_lock<std::mutex> guard (queueLock);
    queueChanged.wait (guard, [this] { return (queued.empty() && plansToDestroy.empty() && ! busy) || stopping; });
}

void FftPlanner::run()
{
    std::unique_lock<std::mutex> guard (queueLock);

    for (;;)
    {
        queueChanged.wait (guard, [this] { return stopping || ! queued.empty() || ! plansToDestroy.empty(); });

        if (stopping)
            return;

        // Covers the plans moved out of the list below, which waitUntilIdle could no longer see
        // there.
        busy = true;
        auto toDestroy = std::move (plansToDestroy);
        plansToDestroy.clear();
        const auto size = queued.empty() ? 0 : queued.front();
        // Released before planning: a caller holding the planning lock may want queueLock, and
        // each thread would then wait for the other.
        guard.unlock();

#if TESSALOOM_USE_FFTW
        {
            const std::lock_guard<std::recursive_mutex> planning (lock());

            for (auto* plan : toDestroy)
                fftwf_destroy_plan (static_cast<fftwf_plan> (plan));

            // Another instance may have measured this size since it was queued.
            if (size > 0 && ! isMeasured (size))
            {
                // Measured on buffers of its own, aligned and out of place as
                // the transforms are, so that their plans match this wisdom.
                auto* in = fftwf_alloc_real (static_cast<size_t> (size));
                auto* out = fftwf_alloc_complex (static_cast<size_t> (size / 2 + 1));
                fftwf_destroy_plan (fftwf_plan_dft_r2c_1d (size, in, out, FFTW_MEASURE | FFTW_DESTROY_INPUT));
                fftwf_free (in);
                fftwf_free (out);

                measuredSizes[static_cast<size_t> (exponentOf (size))].store (true, std::memory_order_release);
                // Raised after the flag, so a reader that sees the new count also finds the size
                // marked as measured.
                measurements.fetch_add (1, std::memory_order_acq_rel);
            }
        }

        // A breath between measurements, in which a waiting analysis can plan.
        if (size > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
#endif

        guard.lock();

        // Other threads only append, so the front is still the size just handled.
        if (size > 0)
            queued.erase (queued.begin());

        busy = false;
        queueChanged.notify_all();
    }
}

} // namespace tsl

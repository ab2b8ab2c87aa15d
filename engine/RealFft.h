#pragma once

#include "engine/FftPlanner.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>

namespace tsl
{

/**
    A forward real transform of one size. The caller writes n samples into
    input(); perform() leaves bins 0 … n/2 in spectrum() as interleaved real
    and imaginary parts, and may overwrite the input.

    Where FFTW is built in, the transform is FFTW's own: aligned buffers and an
    out-of-place plan, so that a transform allocates nothing and runs FFTW's
    vector kernels. The plan is measured when this size has been measured in
    the process before; otherwise it is estimated at once and a measurement
    can be queued (FftPlanner), which adoptMeasuredPlan() takes up when it
    is ready. Elsewhere the transform is juce::dsp::FFT, in place.

    Construction plans and may wait for the planner; destruction never waits.
    Neither belongs on the audio thread. perform() allocates and locks nothing.
*/
class RealFft
{
public:
    /** measure: queue a measurement of this size when the process has none. */
    RealFft (int size, bool measure);
    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    int size() const noexcept { return n; }
    float* input() noexcept { return in; }
    void perform() noexcept;
    const float* spectrum() const noexcept { return out; }

    /** Changes to the measured plan of this size once the planner has it,
        between two transforms, without waiting: a busy planner is tried again
        on a later call. True when the transform runs a measured plan. */
    bool adoptMeasuredPlan() noexcept;
    bool hasMeasuredPlan() const noexcept { return measured; }

    /** True when this build transforms through FFTW directly. */
    static bool usesFftw() noexcept;

private:
    int n;
    float* in = nullptr;
    float* out = nullptr;
    void* plan = nullptr;
    bool measured = false;
    uint32_t measurementsSeen = 0;

    struct Fallback;
    std::unique_ptr<Fallback> fallback;
    juce::SharedResourcePointer<FftPlanner> planner;
};

} // namespace tsl

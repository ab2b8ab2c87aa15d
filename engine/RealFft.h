#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace tsl
{

/**
    A forward real transform of one size. The caller writes n samples into
    input(); perform() leaves bins 0 … n/2 in spectrum() as interleaved real
    and imaginary parts, and may overwrite the input.

    Where FFTW is built in, the transform is FFTW's own: aligned buffers and an
    out-of-place plan made once, so that a transform allocates nothing and runs
    FFTW's vector kernels. Elsewhere it is juce::dsp::FFT, in place.

    Construction and destruction plan and free (not on the audio thread);
    perform() allocates and locks nothing.
*/
class RealFft
{
public:
    explicit RealFft (int size);
    ~RealFft();

    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    int size() const noexcept { return n; }
    float* input() noexcept { return in; }
    void perform() noexcept;
    const float* spectrum() const noexcept { return out; }

    /** True when this build transforms through FFTW directly. */
    static bool usesFftw() noexcept;

private:
    int n;
    float* in = nullptr;
    float* out = nullptr;
    void* plan = nullptr;

    struct Fallback;
    std::unique_ptr<Fallback> fallback;
};

} // namespace tsl

#include "engine/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <mutex>
#include <vector>

#if TESSALOOM_USE_FFTW
    #include <fftw3.h>
#endif

namespace tsl
{

#if TESSALOOM_USE_FFTW
namespace
{
/** FFTW's planner is not thread-safe: every plan is made and destroyed under this lock. */
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

struct RealFft::Fallback
{
};

RealFft::RealFft (int size) : n (size)
{
    in = fftwf_alloc_real (static_cast<size_t> (n));
    out = reinterpret_cast<float*> (fftwf_alloc_complex (static_cast<size_t> (n / 2 + 1)));

    // The input is rewritten before every transform, so FFTW may use it as scratch.
    const std::lock_guard<std::mutex> guard (plannerLock());
    plan = fftwf_plan_dft_r2c_1d (n, in, reinterpret_cast<fftwf_complex*> (out), FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
}

RealFft::~RealFft()
{
    {
        const std::lock_guard<std::mutex> guard (plannerLock());
        fftwf_destroy_plan (static_cast<fftwf_plan> (plan));
    }

    fftwf_free (in);
    fftwf_free (out);
}

void RealFft::perform() noexcept
{
    fftwf_execute (static_cast<fftwf_plan> (plan));
}

bool RealFft::usesFftw() noexcept
{
    return true;
}
#else
struct RealFft::Fallback
{
    explicit Fallback (int size)
        : fft (static_cast<int> (std::lround (std::log2 (static_cast<double> (size))))),
          buffer (static_cast<size_t> (2 * size), 0.0f)
    {
    }

    juce::dsp::FFT fft;
    std::vector<float> buffer;
};

RealFft::RealFft (int size) : n (size), fallback (std::make_unique<Fallback> (size))
{
    in = out = fallback->buffer.data();
}

RealFft::~RealFft() = default;

void RealFft::perform() noexcept
{
    fallback->fft.performRealOnlyForwardTransform (fallback->buffer.data(), true);
}

bool RealFft::usesFftw() noexcept
{
    return false;
}
#endif

} // namespace tsl

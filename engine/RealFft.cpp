#include "engine/RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

#if TESSALOOM_USE_FFTW
    #include <fftw3.h>
#endif

namespace tsl
{

#if TESSALOOM_USE_FFTW
namespace
{
// The input is rewritten before every transform, so FFTW may use it as scratch.
constexpr unsigned kMeasuredFlags = FFTW_MEASURE | FFTW_DESTROY_INPUT;

/** A plan from a measurement already in the wisdom, or nullptr. Neither
    this nor an estimate touches the buffers. Holds the planner lock. */
fftwf_plan planFromWisdom (int n, float* in, float* out)
{
    return fftwf_plan_dft_r2c_1d (n, in, reinterpret_cast<fftwf_complex*> (out), kMeasuredFlags | FFTW_WISDOM_ONLY);
}
} // namespace

struct RealFft::Fallback
{
};

RealFft::RealFft (int size, bool measure) : n (size)
{
    in = fftwf_alloc_real (static_cast<size_t> (n));
    out = reinterpret_cast<float*> (fftwf_alloc_complex (static_cast<size_t> (n / 2 + 1)));

    {
        const std::lock_guard<std::recursive_mutex> guard (FftPlanner::lock());
        measurementsSeen = FftPlanner::measuredCount();
        auto* wisdomPlan = planFromWisdom (n, in, out);
        measured = wisdomPlan != nullptr;

        if (wisdomPlan == nullptr)
            wisdomPlan = fftwf_plan_dft_r2c_1d (n, in, reinterpret_cast<fftwf_complex*> (out), FFTW_ESTIMATE | FFTW_DESTROY_INPUT);

        plan = wisdomPlan;
    }

    if (measure && ! measured)
        planner->requestMeasurement (n);
}

RealFft::~RealFft()
{
    // A plan only reads the buffers when it runs, so they may go before it.
    planner->destroyPlan (plan);
    fftwf_free (in);
    fftwf_free (out);
}

void RealFft::perform() noexcept
{
    fftwf_execute (static_cast<fftwf_plan> (plan));
}

bool RealFft::adoptMeasuredPlan() noexcept
{
    const auto count = FftPlanner::measuredCount();

    if (measured || count == measurementsSeen || ! FftPlanner::isMeasured (n))
        return measured;

    const std::unique_lock<std::recursive_mutex> guard (FftPlanner::lock(), std::try_to_lock);

    if (! guard.owns_lock())
        return false;

    measurementsSeen = count;

    if (auto* wisdomPlan = planFromWisdom (n, in, out))
    {
        fftwf_destroy_plan (static_cast<fftwf_plan> (plan));
        plan = wisdomPlan;
        measured = true;
    }

    return measured;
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

RealFft::RealFft (int size, bool) : n (size), fallback (std::make_unique<Fallback> (size))
{
    in = out = fallback->buffer.data();
}

RealFft::~RealFft() = default;

void RealFft::perform() noexcept
{
    fallback->fft.performRealOnlyForwardTransform (fallback->buffer.data(), true);
}

bool RealFft::adoptMeasuredPlan() noexcept
{
    return false;
}

bool RealFft::usesFftw() noexcept
{
    return false;
}
#endif

} // namespace tsl

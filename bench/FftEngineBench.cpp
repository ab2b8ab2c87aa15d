// An 8192-point real transform with the engine juce::dsp::FFT uses in the
// build: FFTW in tessaloom_bench_fft, JUCE's own fallback in
// tessaloom_bench_fft_fallback (Linux only).
#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
void RealFft8192 (benchmark::State& state)
{
    juce::dsp::FFT fft (13);
    std::vector<float> buffer (16384);
    juce::Random random (1);

    for (auto& x : buffer)
        x = random.nextFloat();

    for (auto _ : state)
    {
        fft.performRealOnlyForwardTransform (buffer.data(), true);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (RealFft8192)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();

#include "engine/AnalysisEngine.h"
#include "engine/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <vector>

using namespace tsl;

namespace
{
constexpr double pi = 3.14159265358979323846;

struct Window
{
    std::vector<float> left, right;
};

Window sine (int size, double frequencyHz, double sampleRate, float leftAmp = 1.0f, float rightAmp = 1.0f)
{
    Window w { std::vector<float> (static_cast<size_t> (size)), std::vector<float> (static_cast<size_t> (size)) };

    for (int i = 0; i < size; ++i)
    {
        const auto x = static_cast<float> (std::sin (2.0 * pi * frequencyHz * i / sampleRate));
        w.left[static_cast<size_t> (i)] = leftAmp * x;
        w.right[static_cast<size_t> (i)] = rightAmp * x;
    }

    return w;
}

std::unique_ptr<AnalysisEngine> configured (double sampleRate, EngineSettings s)
{
    auto engine = std::make_unique<AnalysisEngine>();
    engine->reconfigure (sampleRate, s);
    return engine;
}

/** 1/3 octave, one 8192-point transform at 48 kHz: a tone's lobe lies well inside its band. */
EngineSettings thirdOctave (int windowType)
{
    EngineSettings s;
    s.bandsIndex = 0;
    s.multiRes = false;
    s.windowType = windowType;
    return s;
}

int bandOf (const AnalysisEngine& engine, float frequencyHz)
{
    for (int j = 0; j < engine.bandCount; ++j)
        if (frequencyHz >= engine.bandLowHz[static_cast<size_t> (j)] && frequencyHz < engine.bandHighHz[static_cast<size_t> (j)])
            return j;

    return -1;
}

std::vector<float> bandsOf (AnalysisEngine& engine, const Window& w, float gain = 1.0f)
{
    std::vector<float> bands (AnalysisEngine::kMaxBands), wide (AnalysisEngine::kMaxBands);
    engine.analyseBlock (w.left.data(), w.right.data(), gain, bands.data(), wide.data());
    return bands;
}
} // namespace

class FullScaleSine : public ::testing::TestWithParam<std::tuple<int, double>> {};

// A full-scale sine inside one band reads 0 dB there, whatever the window,
// on a bin centre or between two bins.
TEST_P (FullScaleSine, ReadsZeroDecibelsInItsBand)
{
    const auto [windowType, binOffset] = GetParam();
    auto engine = configured (48000.0, thirdOctave (windowType));
    const auto binHz = 48000.0 / engine->mainFftSize;
    const auto frequency = (173.0 + binOffset) * binHz;  // about 1014 Hz
    const auto band = bandOf (*engine, static_cast<float> (frequency));
    ASSERT_GE (band, 0);

    const auto powers = bandsOf (*engine, sine (engine->mainFftSize, frequency, 48000.0));
    EXPECT_NEAR (powerToDb (powers[static_cast<size_t> (band)]), 0.0f, 0.1f);

    const auto doubled = bandsOf (*engine, sine (engine->mainFftSize, frequency, 48000.0), 2.0f);
    EXPECT_NEAR (doubled[static_cast<size_t> (band)], 4.0f, 4.0f * 0.024f);
}

INSTANTIATE_TEST_SUITE_P (AllWindows, FullScaleSine,
    ::testing::Combine (::testing::Values (0, 1, 2, 3), ::testing::Values (0.0, 0.5)));

TEST (BandAnalysis, ChannelModes)
{
    const auto size = 8192;
    auto s = thirdOctave (blackmanHarrisWindow);
    const auto frequency = 173.0 * 48000.0 / size;

    s.channelMode = 1; // Mid
    auto mid = configured (48000.0, s);
    s.channelMode = 0; // Stereo
    auto stereo = configured (48000.0, s);
    const auto band = static_cast<size_t> (bandOf (*stereo, static_cast<float> (frequency)));

    // Identical channels: Stereo needs no side transform and equals Mid.
    const auto mono = sine (size, frequency, 48000.0);
    EXPECT_EQ (bandsOf (*stereo, mono), bandsOf (*mid, mono));

    // Different channels: Stereo is the mean of the two channels' powers.
    const auto leftOnly = sine (size, frequency, 48000.0, 1.0f, 0.0f);
    EXPECT_NEAR (bandsOf (*stereo, leftOnly)[band], 0.5f, 0.02f);
    EXPECT_NEAR (bandsOf (*mid, leftOnly)[band], 0.25f, 0.01f);

    s.channelMode = 3; // Left
    auto left = configured (48000.0, s);
    const auto rightOnly = sine (size, frequency, 48000.0, 0.0f, 1.0f);
    for (const auto p : bandsOf (*left, rightOnly))
        ASSERT_EQ (p, 0.0f);

    s.channelMode = 4; // Right
    auto right = configured (48000.0, s);
    EXPECT_NEAR (bandsOf (*right, rightOnly)[band], 1.0f, 0.03f);

    s.channelMode = 2; // Side
    auto side = configured (48000.0, s);
    for (const auto p : bandsOf (*side, mono))
        ASSERT_EQ (p, 0.0f);
}

TEST (BandAnalysis, DcNeverCountsWithHannAndLeaksOnlyIntoTheLowestBandsOtherwise)
{
    const Window dc { std::vector<float> (8192, 1.0f), std::vector<float> (8192, 1.0f) };

    auto hann = configured (48000.0, EngineSettings { 2, false, hannWindow });
    for (const auto p : bandsOf (*hann, dc))
        ASSERT_LT (p, 1e-12f);

    // Blackman-Harris leakage of full-scale DC reaches bins 1 to 4, so the lowest band.
    auto harris = configured (48000.0, EngineSettings { 2, false, blackmanHarrisWindow });
    const auto powers = bandsOf (*harris, dc);
    EXPECT_GT (powerToDb (powers[0]), -60.0f);
    EXPECT_LT (powerToDb (powers[0]), -20.0f);
    EXPECT_LT (powers[30], 1e-12f);
}

// Low 1/12-octave bands are narrower than a transform bin: each takes a share of its bins.
// Shared out right, the shares add up to the tone's power: a full-scale sine whose whole
// lobe lies among such bands reads 0 dB summed over the bands, on a bin centre or between
// (a band taking its whole bin, or none of it, reads several dB off).
TEST (BandAnalysis, BandsNarrowerThanABinTakeTheirShareAndBandsAboveTheTopTakeNothing)
{
    EngineSettings oneTransform;
    oneTransform.multiRes = false;
    auto engine = configured (48000.0, oneTransform);
    const auto& r = *engine->resolutions[0];
    int narrow = 0;

    for (size_t j = 0; j < 24; ++j)
        narrow += engine->bandHighHz[j] - engine->bandLowHz[j] < r.binHz ? 1 : 0;

    ASSERT_GT (narrow, 6) << "the lowest 1/12-octave bands are narrower than a 5.9 Hz bin";

    for (const auto bin : { 10.0, 10.5 })
    {
        const auto frequency = bin * static_cast<double> (r.binHz);  // about 60 Hz
        const auto powers = bandsOf (*engine, sine (8192, frequency, 48000.0));
        double total = 0.0;

        for (int j = 0; j < engine->bandCount; ++j)
            total += static_cast<double> (powers[static_cast<size_t> (j)]);

        EXPECT_NEAR (10.0 * std::log10 (total), 0.0, 0.05) << frequency << " Hz";
    }

    juce::Random random (3);
    Window noise { std::vector<float> (8192), std::vector<float> (8192) };
    for (size_t i = 0; i < 8192; ++i)
        noise.left[i] = noise.right[i] = random.nextFloat() - 0.5f;

    // At 32 kHz the top bands lie wholly above 0.49 × the rate: both edges clamp there.
    auto low = configured (32000.0, {});
    const auto top = bandsOf (*low, noise);
    EXPECT_EQ (top[static_cast<size_t> (low->bandCount - 1)], 0.0f);
}

TEST (BandAnalysis, NonFiniteSamplesAreAnalysedAsSilence)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // Sample 0 and 4000 reach only the 8192-point transform (whose bands read
    // its lowest bins only), 8191 all three; Hann weights sample 0 with zero.
    const struct
    {
        size_t index;
        float value;
        int window;
    } cases[] = {
        { 4000, nan, blackmanHarrisWindow }, { 8191, inf, blackmanHarrisWindow },
        { 0, -inf, blackmanHarrisWindow },   { 0, inf, hannWindow },
        { 6000, nan, flatTopWindow },
    };

    for (const auto& c : cases)
    {
        EngineSettings s;
        s.windowType = c.window;
        auto engine = configured (48000.0, s);
        auto w = sine (8192, 1000.0, 48000.0, 0.5f, 0.25f);
        auto zeroed = w;
        w.left[c.index] = c.value;
        zeroed.left[c.index] = 0.0f;

        const auto bad = bandsOf (*engine, w);
        EXPECT_EQ (bad, bandsOf (*engine, zeroed)) << c.index << " " << c.value;

        for (const auto p : bad)
            ASSERT_TRUE (std::isfinite (p));
    }
}

TEST (BandAnalysis, HugeFiniteSamplesMakeTheWindowSilentAndLeaveNothingBehind)
{
    // Finite samples large enough to overflow the squared magnitudes: a few
    // spikes reaching one transform or all, and a whole window of 1e19.
    const struct
    {
        std::vector<size_t> indices;
        float value;
        int window;
    } cases[] = {
        { { 8184, 8185, 8186, 8187, 8188, 8189, 8190, 8191 }, 1e25f, blackmanHarrisWindow },
        { { 4000 }, 1e22f, blackmanHarrisWindow },
        { { 4095, 4096 }, -3e21f, hannWindow },
        { {}, 1e19f, flatTopWindow },
    };

    for (const auto& c : cases)
    {
        EngineSettings s;
        s.windowType = c.window;
        auto engine = configured (48000.0, s);
        const auto clean = sine (8192, 1000.0, 48000.0, 0.5f, 0.25f);
        const auto before = bandsOf (*engine, clean);

        auto w = c.indices.empty() ? sine (8192, 1000.0, 48000.0, c.value, c.value) : clean;
        for (const auto i : c.indices)
            w.left[i] = w.right[i] = c.value;

        std::vector<float> bands (AnalysisEngine::kMaxBands, -1.0f), wide (AnalysisEngine::kMaxBands, -1.0f);
        engine->analyseBlock (w.left.data(), w.right.data(), 1.0f, bands.data(), wide.data());

        for (int j = 0; j < engine->bandCount; ++j)
        {
            ASSERT_EQ (bands[static_cast<size_t> (j)], 0.0f) << c.value << " band " << j;
            ASSERT_EQ (wide[static_cast<size_t> (j)], 0.0f) << c.value << " band " << j;
        }

        EXPECT_EQ (bandsOf (*engine, clean), before) << "the next clean window reads as before";
    }
}

TEST (BandAnalysis, TraceBallisticsFollowTheTraceSpeed)
{
    EngineSettings s;
    s.speedIndex = 0; // Fast: 10 ms attack, 150 ms release
    auto engine = configured (48000.0, s);
    ASSERT_FLOAT_EQ (engine->hopSeconds, 0.025f);

    engine->widePower[5].fill (1.0f);
    engine->updateTrace (5);
    EXPECT_NEAR (engine->tracePower[5][10], 1.0f - std::exp (-2.5f), 1e-5f);
    EXPECT_NEAR (engine->traceDb[5][10], powerToDb (1.0f - std::exp (-2.5f)), 1e-4f);

    const auto reached = engine->tracePower[5][10];
    engine->widePower[5].fill (0.0f);
    engine->updateTrace (5);
    EXPECT_NEAR (engine->tracePower[5][10], reached * std::exp (-0.025f / 0.15f), 1e-5f);
    EXPECT_EQ (engine->traceDb[6][10], silenceDb) << "other slots untouched";
}

TEST (BandAnalysis, TracksAndOwnInputAreFlaggedPerStep)
{
    auto engine = configured (48000.0, {});
    const auto w = sine (8192, 440.0, 48000.0);
    engine->analyseTrack (3, w.left.data(), w.right.data(), 1.0f);
    engine->analyseTrack (32, w.left.data(), w.right.data(), 1.0f);
    engine->analyseTrack (-1, w.left.data(), w.right.data(), 1.0f);
    engine->analyseOwnInput (w.left.data(), w.right.data());
    EXPECT_TRUE (engine->analysedNow[3]);
    EXPECT_TRUE (engine->ownAnalysed);
    EXPECT_EQ (engine->bandPower[3], engine->ownBandPower);

    engine->beginHop();
    EXPECT_FALSE (engine->analysedNow[3]);
    EXPECT_FALSE (engine->ownAnalysed);

    AnalysisEngine unconfigured;
    unconfigured.analyseTrack (0, w.left.data(), w.right.data(), 1.0f);
    EXPECT_FALSE (unconfigured.analysedNow[0]);
}

// The FFT engine in use (FFTW on Linux) must give the transform's exact powers:
// checked against a direct DFT computed in double.
TEST (BandAnalysis, FftEngineMatchesADirectTransform)
{
    EngineSettings s;
    s.resIndex = 0;
    s.multiRes = false;
    s.windowType = hannWindow;
    s.channelMode = 1;
    auto engine = configured (48000.0, s);
    const auto n = engine->mainFftSize;
    ASSERT_EQ (n, 2048);

    juce::Random random (9);
    Window w { std::vector<float> (static_cast<size_t> (n)), std::vector<float> (static_cast<size_t> (n)) };
    for (size_t i = 0; i < w.left.size(); ++i)
        w.left[i] = w.right[i] = random.nextFloat() * 2.0f - 1.0f;

    bandsOf (*engine, w);
    const auto& r = *engine->resolutions[0];
    double largest = 0.0;
    std::vector<double> reference (static_cast<size_t> (n / 2 + 1));

    for (int k = 1; k <= n / 2; ++k)
    {
        std::complex<double> sum;
        for (int i = 0; i < n; ++i)
            sum += static_cast<double> (r.windowTable[static_cast<size_t> (i)]) * w.left[static_cast<size_t> (i)]
                 * std::polar (1.0, -2.0 * pi * k * i / n);
        reference[static_cast<size_t> (k)] = std::norm (sum);
        largest = std::max (largest, reference[static_cast<size_t> (k)]);
    }

    // The spectrum is computed up to the top band's widened edge, not beyond.
    ASSERT_GT (r.binsRead, n / 2 * 8 / 10);

    for (int k = 1; k < r.binsRead; ++k)
        ASSERT_NEAR (r.powerSpectrum[static_cast<size_t> (k)], reference[static_cast<size_t> (k)], largest * 1e-5) << k;

    EXPECT_EQ (r.powerSpectrum[0], 0.0f);
}

/*
 * Pins down the tables the analysis engine derives from a sample rate and its settings: transform
 * sizes, bands, hop, windows, weighting and spreading. Some tests call the free functions that
 * compute single values, others configure an engine and read the tables it then holds. The last
 * two separate settings that need a full reconfigure from those that updateSettings applies to a
 * configured engine. Expected numbers are written out or worked out in the tests, so a changed
 * rule shows up as a failed comparison.
 */
#include "engine/AnalysisEngine.h"
#include "engine/BandLayout.h"
#include "engine/MaskingCurves.h"
#include "engine/Windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace tsl;

namespace
{
EngineSettings withRes (int resIndex, bool multiRes)
{
    EngineSettings s;
    s.resIndex = resIndex;
    s.multiRes = multiRes;
    return s;
}
} // namespace

// The sizes run from the longest transform, for the low bands, to the shortest, for the high
// bands.
struct FftSizeCase
{
    double sampleRate;
    int resIndex;
    std::array<int, 3> sizes;
};

class FftSizes : public ::testing::TestWithParam<FftSizeCase> {};

TEST_P (FftSizes, FollowTheResolutionAndSampleRate)
{
    const auto& c = GetParam();
    EXPECT_EQ (fftSizesFor (c.sampleRate, c.resIndex, true), c.sizes);
    // Without multiRes the three regions all take the longest size.
    EXPECT_EQ (fftSizesFor (c.sampleRate, c.resIndex, false), (std::array<int, 3> { c.sizes[0], c.sizes[0], c.sizes[0] }));
}

// The main size is 2048 doubled resIndex times, doubled again at 96 kHz and twice at 192 kHz, and
// capped at 131072: 192 kHz with index 5 would give 262144. The others are a quarter and a
// sixteenth of it, but not below 512 at 48 kHz, 1024 at 96 kHz or 2048 at 192 kHz. Indices 9 and
// -3 act as 5 and 0.
INSTANTIATE_TEST_SUITE_P (Table, FftSizes, ::testing::Values (
    FftSizeCase { 44100.0, 0, { 2048, 512, 512 } },
    FftSizeCase { 48000.0, 1, { 4096, 1024, 512 } },
    FftSizeCase { 48000.0, 2, { 8192, 2048, 512 } },
    FftSizeCase { 48000.0, 5, { 65536, 16384, 4096 } },
    FftSizeCase { 96000.0, 0, { 4096, 1024, 1024 } },
    FftSizeCase { 96000.0, 5, { 131072, 32768, 8192 } },
    FftSizeCase { 192000.0, 0, { 8192, 2048, 2048 } },
    FftSizeCase { 192000.0, 3, { 65536, 16384, 4096 } },
    FftSizeCase { 192000.0, 5, { 131072, 32768, 8192 } },
    FftSizeCase { 48000.0, 9, { 65536, 16384, 4096 } },
    FftSizeCase { 48000.0, -3, { 2048, 512, 512 } }));

TEST (EngineLayout, DefaultsAt48kHz)
{
    AnalysisEngine engine;
    EXPECT_TRUE (engine.needsReconfigure (48000.0, {}));
    engine.reconfigure (48000.0, {});

    ASSERT_EQ (engine.resolutions.size(), 3u);
    EXPECT_EQ (engine.resolutions[0]->fftSize, 8192);
    EXPECT_EQ (engine.resolutions[1]->fftSize, 2048);
    EXPECT_EQ (engine.resolutions[2]->fftSize, 512);
    EXPECT_EQ (engine.mainFftSize, 8192);
    EXPECT_EQ (engine.bandCount, 121);
    EXPECT_EQ (engine.hopSize, 1200);
    EXPECT_FLOAT_EQ (engine.hopSeconds, 0.025f);
    EXPECT_FLOAT_EQ (engine.resolutions[0]->binHz, 48000.0f / 8192.0f);
    EXPECT_FLOAT_EQ (engine.resolutions[0]->lobeHalfWidthBins, 2.4f);
    EXPECT_EQ (engine.resolutions[0]->fft.size(), 8192);
    // A real transform of 8192 points has 8192 / 2 + 1 = 4097 bins from DC to half the rate; the
    // cumulative table holds one entry more.
    EXPECT_EQ (engine.resolutions[0]->powerSpectrum.size(), 4097u);
    EXPECT_EQ (engine.resolutions[0]->cumulativePower.size(), 4098u);

    // Bands below 250 Hz use the longest transform, above 2 kHz the shortest.
    for (int j = 0; j < engine.bandCount; ++j)
    {
        // The centre alone picks the transform, even for a band whose edges straddle a limit.
        const auto centre = engine.bandCentreHz[static_cast<size_t> (j)];
        const auto expected = centre < 250.0f ? 0 : (centre < 2000.0f ? 1 : 2);
        EXPECT_EQ (engine.bandResolution[static_cast<size_t> (j)], expected) << centre;
    }
}

// regionResolution maps the low, middle and high regions to indices in resolutions. Sizes 2048,
// 512, 512 therefore need two records and the map 0, 1, 1. Reusing one engine also shows that a
// reconfigure replaces the earlier records instead of adding to them.
TEST (EngineLayout, EqualSizesShareOneRecord)
{
    AnalysisEngine engine;
    engine.reconfigure (48000.0, withRes (2, false));
    ASSERT_EQ (engine.resolutions.size(), 1u);
    EXPECT_EQ (engine.regionResolution, (std::array<int, 3> { 0, 0, 0 }));

    engine.reconfigure (48000.0, withRes (0, true));
    ASSERT_EQ (engine.resolutions.size(), 2u);
    EXPECT_EQ (engine.resolutions[0]->fftSize, 2048);
    EXPECT_EQ (engine.resolutions[1]->fftSize, 512);
    EXPECT_EQ (engine.regionResolution, (std::array<int, 3> { 0, 1, 1 }));

    engine.reconfigure (192000.0, withRes (5, true));
    EXPECT_EQ (engine.mainFftSize, 131072);
}

TEST (EngineLayout, ThirdOctaveBandsAndTheirEdges)
{
    for (const auto rate : { 48000.0, 44100.0 })
    {
        EngineSettings s;
        s.bandsIndex = 0;
        AnalysisEngine engine;
        engine.reconfigure (rate, s);
        ASSERT_EQ (engine.bandCount, 31);
        // Centres are 20 Hz × 2^(j/3), so band 3 lies an octave up at 40 Hz and band 30 ten
        // octaves up at 20480 Hz. Edges lie a sixth of an octave to either side: 20 / 2^(1/6) =
        // 17.818 Hz.
        EXPECT_NEAR (engine.bandCentreHz[0], 20.0f, 1e-4f);
        EXPECT_NEAR (engine.bandCentreHz[1], 25.198f, 1e-3f);
        EXPECT_NEAR (engine.bandCentreHz[2], 31.748f, 1e-3f);
        EXPECT_NEAR (engine.bandCentreHz[3], 40.0f, 1e-3f);
        EXPECT_NEAR (engine.bandLowHz[0], 17.818f, 1e-3f);
        EXPECT_NEAR (engine.bandCentreHz[30], 20480.0f, 0.05f) << "the centre is never clamped";
        // The upper edge is limited to 0.49 × the rate. At 48 kHz that is 23520 Hz, above the
        // natural edge of 22988 Hz; at 44.1 kHz it is 21609 Hz and cuts the band.
        EXPECT_NEAR (engine.bandHighHz[30], rate == 48000.0 ? 22988.0f : 21609.0f, 1.0f);
    }

    // Ten octaves with 6, 12 or 24 bands each, plus one band because both end centres are
    // included.
    for (const auto& [index, count] : { std::pair { 1, 61 }, { 2, 121 }, { 3, 241 } })
        EXPECT_EQ (bandCountFor (index), count);
}

TEST (EngineLayout, HopRoundsHalvesAwayFromZero)
{
    const int at48k[] = { 2400, 1200, 600, 300 };
    // The indices stand for 20, 40, 80 and 160 hops a second: 44100 / 40 = 1102.5 becomes 1103,
    // while 44100 / 80 = 551.25 becomes 551.
    const int at44k[] = { 2205, 1103, 551, 276 };

    for (int rate = 0; rate < 4; ++rate)
    {
        EXPECT_EQ (hopSizeFor (48000.0, rate), at48k[rate]);
        EXPECT_EQ (hopSizeFor (44100.0, rate), at44k[rate]);
    }

    EXPECT_EQ (hopSizeFor (1000.0, 3), 16) << "never below 16 samples";
    // An index past the end takes the last rate.
    EXPECT_EQ (hopSizeFor (48000.0, 7), 300);
}

TEST (EngineLayout, WindowsAndTheirPowerScale)
{
    EXPECT_NEAR (besselI0 (0.0), 1.0, 1e-12);
    EXPECT_NEAR (besselI0 (10.0), 2815.716628466254, 1e-6);

    std::vector<float> table (1024);

    fillWindow (hannWindow, table.data(), 1024);
    EXPECT_FLOAT_EQ (table[0], 0.0f);
    // The peak lies exactly at N / 2, as in a periodic window; a symmetric one would peak between
    // samples 511 and 512.
    EXPECT_FLOAT_EQ (table[512], 1.0f);
    EXPECT_NEAR (table[256], 0.5f, 1e-6f);

    fillWindow (kaiserWindow, table.data(), 1024);
    EXPECT_FLOAT_EQ (table[512], 1.0f);
    // A Kaiser window starts at 1 / I0(beta), here with beta 10, which is why besselI0 (10) is
    // checked first.
    EXPECT_NEAR (table[0], static_cast<float> (1.0 / 2815.716628466254), 1e-9f);

    fillWindow (blackmanHarrisWindow, table.data(), 1024);
    EXPECT_NEAR (table[0], 0.00006f, 1e-6f);
    EXPECT_NEAR (table[512], 1.0f, 1e-6f);

    fillWindow (flatTopWindow, table.data(), 1024);
    EXPECT_NEAR (table[512], 1.0f, 1e-6f);

    // 4 / (N Σw²): for a Hann window Σw² = 3N/8, so the scale is 32 / (3 N²).
    const FftResolution hann (1024, hannWindow, 48000.0, false);
    EXPECT_NEAR (hann.powerScale, 32.0f / (3.0f * 1024.0f * 1024.0f), 1e-12f);
}

// A curve acts either as an offset in dB or as a factor, not both: Loudness keeps the factor at 1,
// Low End keeps the offset at 0, and Flat leaves both neutral.
TEST (EngineLayout, WeightingCurves)
{
    EXPECT_NEAR (weightOffsetDbAt (weightingLoudness, 1000.0f), 0.0f, 0.02f);
    EXPECT_NEAR (weightOffsetDbAt (weightingLoudness, 100.0f), -5.65f, 0.02f);
    EXPECT_NEAR (weightOffsetDbAt (weightingLoudness, 20.0f), -24.16f, 0.02f);
    EXPECT_NEAR (weightOffsetDbAt (weightingLoudness, 10000.0f), -4.30f, 0.02f);
    EXPECT_EQ (weightFactorAt (weightingLoudness, 100.0f), 1.0f);

    // Between its corners the factor runs linearly in Hz: 200 Hz is halfway from 150 to 250,
    // giving 1.125, and 8000 Hz is halfway from 6000 to 10000, giving 0.9.
    const std::pair<float, float> lowEnd[] = { { 40.0f, 1.25f }, { 150.0f, 1.25f }, { 200.0f, 1.125f }, { 250.0f, 1.0f },
                                              { 6000.0f, 1.0f }, { 8000.0f, 0.9f }, { 10000.0f, 0.8f }, { 18000.0f, 0.8f } };
    for (const auto& [f, factor] : lowEnd)
    {
        EXPECT_NEAR (weightFactorAt (weightingLowEnd, f), factor, 1e-6f) << f;
        EXPECT_EQ (weightOffsetDbAt (weightingLowEnd, f), 0.0f);
    }

    EXPECT_EQ (weightFactorAt (weightingFlat, 40.0f), 1.0f);
    EXPECT_EQ (weightOffsetDbAt (weightingFlat, 40.0f), 0.0f);
}

TEST (EngineLayout, SpreadOffIsTheIdentity)
{
    EngineSettings s;
    s.spreadMode = spreadOff;
    AnalysisEngine engine;
    engine.reconfigure (48000.0, s);
    const auto n = static_cast<size_t> (engine.bandCount);

    for (size_t i = 0; i < n; ++i)
    {
        for (size_t j = 0; j < n; ++j)
            ASSERT_EQ (engine.spreadMatrix[i * n + j], i == j ? 1.0f : 0.0f);

        EXPECT_EQ (engine.spreadFirst[i], static_cast<int> (i));
        EXPECT_EQ (engine.spreadLast[i], static_cast<int> (i));
    }
}

TEST (EngineLayout, SpreadingIsFullWithinHalfAnErbAndSteeperDownwards)
{
    // The ERB-rate scale of Glasberg and Moore, written out here rather than taken from the engine.
    const auto erbs = [] (double hz) { return 21.4 * std::log10 (1.0 + 0.00437 * hz); };
    const double masked = 1000.0, below = 800.0, above = 1250.0;
    // The half ERB of full weight is taken off before the slope applies. From 800 to 1000 Hz is
    // about 1.65 ERB, leaving 1.15; at 10 dB per ERB that is 11.5 dB, a weight of about 0.071.
    const auto vBelow = erbs (masked) - erbs (below) - 0.5;
    const auto vAbove = erbs (above) - erbs (masked) - 0.5;

    // A masker below spreads upwards (10 dB/ERB, Wide 6); one above spreads downwards, more steeply (18, Wide 14).
    const struct
    {
        int mode;
        double maskerHz, dbPerErb, v;
    } slopes[] = {
        { spreadCritical, below, 10.0, vBelow },
        { spreadCritical, above, 18.0, vAbove },
        { spreadWide, below, 6.0, vBelow },
        { spreadWide, above, 14.0, vAbove },
    };

    for (const auto& s : slopes)
        EXPECT_NEAR (spreadWeight (s.mode, static_cast<float> (masked), static_cast<float> (s.maskerHz)), std::pow (10.0, -s.dbPerErb * s.v / 10.0), 1e-5)
            << "mode " << s.mode << ", masker at " << s.maskerHz << " Hz";

    EXPECT_EQ (spreadWeight (spreadCritical, 1000.0f, 1010.0f), 1.0f) << "within half an ERB";
    EXPECT_EQ (spreadWeight (spreadCritical, 10000.0f, 100.0f), 0.0f) << "below -40 dB is cut";

    AnalysisEngine engine;
    engine.reconfigure (48000.0, {});
    const auto n = static_cast<size_t> (engine.bandCount);
    int outside = 0, spread = 0;

    for (size_t i = 0; i < n; ++i)
    {
        EXPECT_EQ (engine.spreadMatrix[i * n + i], 1.0f);

        for (size_t j = 0; j < n; ++j)
        {
            // Row i holds the weights for band i, and spreadFirst to spreadLast is its inclusive
            // range. A nonzero weight outside that range would be lost to code that walks only the
            // range.
            const auto inside = static_cast<int> (j) >= engine.spreadFirst[i] && static_cast<int> (j) <= engine.spreadLast[i];
            if (! inside)
            {
                ++outside;
                ASSERT_EQ (engine.spreadMatrix[i * n + j], 0.0f);
            }
            else if (i != j && engine.spreadMatrix[i * n + j] > 0.0f)
            {
                ++spread;
            }
        }
    }

    EXPECT_GT (outside, 0) << "every band reaching every other would test nothing here";
    EXPECT_GT (spread, static_cast<int> (n)) << "bands spread onto their neighbours";
}

TEST (EngineLayout, OnlyStructuralChangesReconfigure)
{
    AnalysisEngine engine;
    EngineSettings s;
    engine.reconfigure (48000.0, s);
    EXPECT_FALSE (engine.needsReconfigure (48000.0, s));

    // These settings change no transform, band or window, so they must not force a rebuild of the
    // tables.
    auto cheap = s;
    cheap.depthDb = 40.0f;
    cheap.floorDb = -50.0f;
    cheap.sensitivity = 0.9f;
    cheap.weighting = weightingLoudness;
    cheap.integIndex = 5;
    cheap.speedIndex = 0;
    EXPECT_FALSE (engine.needsReconfigure (48000.0, cheap));

    auto channel = s;
    channel.channelMode = 3;
    EXPECT_TRUE (engine.needsReconfigure (48000.0, channel));
    EXPECT_TRUE (engine.needsReconfigure (44100.0, s));
    // NaN compares unequal to every number, so such a rate counts as a change.
    EXPECT_TRUE (engine.needsReconfigure (std::nan (""), s));
}

TEST (EngineLayout, UpdateSettingsClampsAndRecomputesTheCurveOnlyWhenItChanges)
{
    AnalysisEngine engine;
    engine.reconfigure (48000.0, {});
    EXPECT_FLOAT_EQ (engine.weightFactor[0], 1.25f) << "Low End by default";

    EngineSettings s;
    s.sensitivity = 1.7f;
    s.depthDb = 60.0f;
    s.floorDb = -200.0f;
    s.weighting = weightingLoudness;
    engine.updateSettings (s);
    // Sensitivity is limited to 1 at the top and depth to 12 to 48 dB, whereas a floor of -200 dB
    // passes through unchanged.
    EXPECT_EQ (engine.settings.sensitivity, 1.0f);
    EXPECT_EQ (engine.settings.depthDb, 48.0f);
    EXPECT_EQ (engine.settings.floorDb, -200.0f);
    // Band 0 is centred on 20 Hz: switching from Low End to Loudness must reset its factor from
    // 1.25 to 1 as well as set the offset.
    EXPECT_FLOAT_EQ (engine.weightFactor[0], 1.0f);
    EXPECT_NEAR (engine.weightOffsetDb[0], -24.16f, 0.02f);

    s.depthDb = 2.0f;
    engine.updateSettings (s);
    EXPECT_EQ (engine.settings.depthDb, 12.0f);
}

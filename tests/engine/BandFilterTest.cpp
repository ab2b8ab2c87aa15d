#include "engine/BandFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace tsl;

namespace
{
constexpr float kRate = 48000.0f;

/** |H| of one section at frequencyHz, from its coefficients. */
double magnitude (const BandFilterSection& s, double frequencyHz)
{
    const auto z1 = std::polar (1.0, -2.0 * 3.141592653589793 * frequencyHz / kRate);
    const auto z2 = z1 * z1;
    const auto d = [] (float x) { return static_cast<double> (x); };
    return std::abs ((d (s.b0) + d (s.b1) * z1 + d (s.b2) * z2) / (1.0 + d (s.a1) * z1 + d (s.a2) * z2));
}

double toDb (double gain) { return 20.0 * std::log10 (gain); }
} // namespace

struct CutoffCase
{
    float low, high, highPass, lowPass;
};

class BandFilterCutoffRules : public ::testing::TestWithParam<CutoffCase> {};

TEST_P (BandFilterCutoffRules, LeaveAFactorOf126BeyondEachEdge)
{
    const auto& c = GetParam();
    const auto cutoffs = bandFilterCutoffs (c.low, c.high, kRate);
    EXPECT_NEAR (cutoffs.highPassHz, c.highPass, 0.05f);
    EXPECT_NEAR (cutoffs.lowPassHz, c.lowPass, 0.05f);
}

INSTANTIATE_TEST_SUITE_P (Cases, BandFilterCutoffRules, ::testing::Values (
    CutoffCase { 500.0f, 1000.0f, 396.83f, 1260.0f },
    CutoffCase { 15.0f, 100.0f, 12.0f, 126.0f },       // below 15.12 Hz the high-pass stays at 12 Hz
    CutoffCase { 1.0f, 9.0f, 12.0f, 12.6f },           // the low-pass never falls below 1.05 × the high-pass
    CutoffCase { 30000.0f, 31000.0f, 19200.0f, 21600.0f }));  // limited to 0.4 and 0.45 × the rate

// Each pair of identical sections is a 24 dB per octave Butterworth slope.
TEST (BandFilter, ResponseMatchesTheAnalyticSlopes)
{
    std::array<BandFilterSection, 4> sections;
    const auto cutoffs = bandFilterCutoffs (500.0f, 1000.0f, kRate);

    for (size_t i = 0; i < 4; ++i)
        designSection (sections[i], i < 2, i < 2 ? cutoffs.highPassHz : cutoffs.lowPassHz, kRate);

    const auto pairDb = [&] (size_t first, double f) { return 2.0 * toDb (magnitude (sections[first], f)); };

    EXPECT_NEAR (pairDb (0, cutoffs.highPassHz), -6.02, 0.05) << "-3 dB per section at the cutoff";
    EXPECT_NEAR (pairDb (2, cutoffs.lowPassHz), -6.02, 0.05);
    EXPECT_NEAR (pairDb (0, cutoffs.highPassHz / 2.0), 2.0 * toDb (1.0 / std::sqrt (17.0)), 0.1) << "one octave below";
    EXPECT_NEAR (pairDb (0, cutoffs.highPassHz / 4.0), -48.2, 0.3) << "24 dB per octave further down";
    EXPECT_NEAR (pairDb (2, cutoffs.lowPassHz * 4.0), -48.2, 1.5) << "less the bilinear transform's warping near 5 kHz";

    // Two Q 0.7071 sections give 1 / (1 + (fc / f)^4) in gain: the band's centre,
    // 1.78 times above the high-pass and below the low-pass, loses 0.82 dB at each.
    const auto expectedCentreDb = toDb (1.0 / (1.0 + std::pow (cutoffs.highPassHz / 707.0, 4.0)))
                                + toDb (1.0 / (1.0 + std::pow (707.0 / cutoffs.lowPassHz, 4.0)));
    EXPECT_NEAR (pairDb (0, 707.0) + pairDb (2, 707.0), expectedCentreDb, 0.1);

    // A sine through the sections, once settled, has the analytic gain.
    for (const auto f : { 150.0, 396.83, 707.0, 1260.0, 3000.0 })
    {
        auto filters = sections;
        std::vector<float> signal (48000);

        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] = static_cast<float> (std::sin (2.0 * 3.141592653589793 * f * static_cast<double> (i) / kRate));

        for (auto& s : filters)
            s.process (signal.data(), static_cast<int> (signal.size()), 0);

        double sumSquares = 0.0;
        for (size_t i = 24000; i < signal.size(); ++i)
            sumSquares += static_cast<double> (signal[i]) * signal[i];

        const auto measuredDb = toDb (std::sqrt (sumSquares / 24000.0) * std::sqrt (2.0));
        EXPECT_NEAR (measuredDb, pairDb (0, f) + pairDb (2, f), 0.05) << f;
    }
}

TEST (BandFilter, ChannelsKeepSeparateStates)
{
    BandFilterSection section;
    designSection (section, false, 1000.0f, kRate);
    std::vector<float> left (64, 1.0f), right (64, 0.0f);
    section.process (left.data(), 64, 0);
    section.process (right.data(), 64, 1);

    for (const auto x : right)
        ASSERT_EQ (x, 0.0f);

    EXPECT_GT (left.back(), 0.5f);
    section.resetState();
    EXPECT_EQ (section.s1Left, 0.0f);
}

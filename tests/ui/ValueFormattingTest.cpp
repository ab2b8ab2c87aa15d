/*
 * Pins the exact text that the screen's number formatters return. Tables pair inputs, many just on
 * either side of a rounding or unit border, with the whole expected string. Rows are checked with
 * EXPECT, so one failure prints its input and the rest still run.
 */
#include "ui/screen/ValueFormatting.h"

#include <gtest/gtest.h>

namespace
{
using namespace tsl::ui;

struct FrequencyCase
{
    float hz;
    const char* text;
};

TEST (ValueFormatting, FrequencyFormsAndTheirBorders)
{
    // From 100 Hz the text moves in steps of 5: 102.5 / 5 = 20.5 rounds up to 21, giving 105. The
    // change to kHz goes by the unrounded value, so 994.9 still reads 995 Hz and 995.0 reads 1.0
    // kHz.
    const FrequencyCase cases[] = {
        { 0.0f, "0 Hz" }, { -12.4f, "-12 Hz" }, { -3.5f, "-4 Hz" }, { 20.0f, "20 Hz" }, { 63.4f, "63 Hz" },
        { 99.4f, "99 Hz" }, { 99.5f, "100 Hz" }, { 100.0f, "100 Hz" }, { 101.0f, "100 Hz" },
        { 102.5f, "105 Hz" }, { 992.4f, "990 Hz" }, { 992.5f, "995 Hz" }, { 994.0f, "995 Hz" },
        { 994.9f, "995 Hz" }, { 995.0f, "1.0 kHz" }, { 2512.0f, "2.5 kHz" }, { 9949.0f, "9.9 kHz" },
        { 9950.0f, "10 kHz" }, { 10000.0f, "10 kHz" }, { 12700.0f, "13 kHz" }, { 20000.0f, "20 kHz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatFrequency (c.hz), juce::String (c.text)) << c.hz;
}

TEST (ValueFormatting, RangesShareTheUpperUnit)
{
    struct RangeCase
    {
        float low, high;
        const char* text;
    };

    // The low end loses its unit even when it is still in Hz: 800 and 1200 read "800 to 1.2 kHz".
    const RangeCase cases[] = {
        { 250.0f, 315.0f, "250 to 315 Hz" },
        { 800.0f, 1200.0f, "800 to 1.2 kHz" },
        { 1000.0f, 2000.0f, "1.0 to 2.0 kHz" },
        { 11300.0f, 16000.0f, "11 to 16 kHz" },
        { 995.0f, 1240.0f, "1.0 to 1.2 kHz" },
        { 990.0f, 1240.0f, "990 to 1.2 kHz" },
        { 50.0f, 100.0f, "50 to 100 Hz" },
        { 8000.0f, 12000.0f, "8.0 to 12 kHz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatRange (c.low, c.high), juce::String (c.text)) << c.low << " " << c.high;
}

TEST (ValueFormatting, NumberForms)
{
    EXPECT_EQ (formatOneDecimal (5.859375f), "5.9");
    EXPECT_EQ (formatOneDecimal (-12.34f), "-12.3");
    EXPECT_EQ (formatOneDecimal (0.0f), "0.0");

    struct PercentCase
    {
        float fraction;
        const char* text;
    };

    // Halves go to the even integer; values outside 0..1 are clamped.
    const PercentCase cases[] = {
        { 0.4f, "40" }, { 0.125f, "12" }, { 0.135f, "14" }, { 0.42f, "42" }, { 1.7f, "100" },
        { -0.2f, "0" }, { 0.0f, "0" }, { 1.0f, "100" }, { std::numeric_limits<float>::quiet_NaN(), "0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatPercentage (c.fraction), juce::String (c.text)) << c.fraction;
}

TEST (ValueFormatting, NonFiniteFrequenciesReadAsZeroRatherThanGarbage)
{
    // Infinity lies above the kHz border and keeps that unit; NaN compares false with any border
    // and reads in Hz.
    EXPECT_EQ (formatFrequency (std::numeric_limits<float>::infinity()), "0 kHz");
    EXPECT_EQ (formatFrequency (std::numeric_limits<float>::quiet_NaN()), "0 Hz");
}

} // namespace

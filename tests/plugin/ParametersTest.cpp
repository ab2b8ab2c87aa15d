/*
 * Pins down the parameters a host sees and the two ways of writing them, singly in plain units or
 * five at a time through a precision preset. A table of expected rows is compared with the live
 * list by index, so the order counts as much as the contents. Values are read back through the
 * parameter's own conversion, which puts its range under test as well. Each test builds its own
 * processor and so starts from the defaults.
 */
#include "plugin/TessaloomProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One expected parameter; the row's place in the table is its expected index in the host's list.
struct ParameterRow
{
    const char* id;
    const char* name;
    float defaultPlain;
    float minPlain;
    float maxPlain;
    const char* label;
};

// Host order, names, ranges and defaults; choices and bools as indices.
const ParameterRow kRows[] = {
    { "role", "Analyzer", 0, 0, 1, "" },
    { "trim", "Trim", 0, -36, 12, "dB" },
    { "mute", "Skip Analysis", 0, 0, 1, "" },
    { "sens", "Sensitivity", 50, 0, 100, "%" },
    { "range", "Depth", 24, 12, 42, "dB" },
    { "floor", "Floor", -70, -96, -36, "dB" },
    { "integ", "Integration", 3, 0, 5, "" },
    { "res", "Resolution", 2, 0, 5, "" },
    { "rate", "Time Resolution", 1, 0, 3, "" },
    { "bands", "Bands", 2, 0, 3, "" },
    { "window", "Window", 1, 0, 3, "" },
    { "multires", "Multi Resolution", 1, 0, 1, "" },
    { "spread", "Spread", 1, 0, 2, "" },
    { "weight", "Weighting", 1, 0, 2, "" },
    { "channel", "Channel", 0, 0, 4, "" },
    { "speed", "Trace Speed", 1, 0, 2, "" },
    { "drange", "Display Range", 1, 0, 2, "" },
    { "focus", "Focus", 0, 0, 1, "" },
    { "audMode", "Audition Tracks", 1, 0, 2, "" },
    { "audBand", "Audition Band", 1, 0, 1, "" },
};

// JUCE keeps the value normalised to 0..1, so it is converted back to the plain unit here. The id
// must exist, because the looked-up pointer is used directly.
float plainValue (TessaloomProcessor& p, const char* id)
{
    auto* parameter = p.getParameterState().getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// Tallies change and gesture callbacks, so that a test can tell whether a write came wrapped in a
// begin and end pair.
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    int changes = 0, begins = 0, ends = 0;
};
} // namespace

TEST (Parameters, TwentyInHostOrderWithNamesRangesAndDefaults)
{
    TessaloomProcessor p;
    const auto& list = p.getParameters();
    // Stops the test on a wrong size, since the loop below indexes the list up to 19.
    ASSERT_EQ (list.size(), 20);

    for (int i = 0; i < 20; ++i)
    {
        const auto& row = kRows[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getLabel(), row.label) << row.id;
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_FLOAT_EQ (plainValue (p, row.id), row.defaultPlain) << row.id;
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().start, row.minPlain) << row.id;
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().end, row.maxPlain) << row.id;
        // The first parameter, the role, is the one that a host may not automate.
        EXPECT_EQ (parameter->isAutomatable(), i != 0) << row.id;
    }

    EXPECT_EQ (p.getParameterState().state.getType().toString(), "PARAMS");
    // The defaults of the individual parameters already add up to preset 1.
    EXPECT_EQ (p.currentPrecision(), 1);
}

TEST (Parameters, ChoiceTextsFollowTheirIndexOrder)
{
    TessaloomProcessor p;
    auto* channel = dynamic_cast<juce::AudioParameterChoice*> (p.getParameterState().getParameter ("channel"));
    auto* audMode = dynamic_cast<juce::AudioParameterChoice*> (p.getParameterState().getParameter ("audMode"));
    auto* integ = dynamic_cast<juce::AudioParameterChoice*> (p.getParameterState().getParameter ("integ"));
    ASSERT_TRUE (channel != nullptr && audMode != nullptr && integ != nullptr);
    EXPECT_EQ (channel->choices.joinIntoString ("|"), "Stereo|Mid|Side|Left|Right");
    EXPECT_EQ (audMode->choices.joinIntoString ("|"), "A|A+B|B");
    EXPECT_EQ (integ->choices.joinIntoString ("|"), "0.5 s|1 s|2 s|4 s|8 s|Hold");
    // The texts carry no unit, which the label supplies; trim shows one decimal and sens none.
    EXPECT_EQ (p.getParameterState().getParameter ("trim")->getCurrentValueAsText(), "0.0");
    EXPECT_EQ (p.getParameterState().getParameter ("sens")->getCurrentValueAsText(), "50");
}

struct PlainCase
{
    const char* id;
    float requested;
    float expected;
};

class SetParamPlain : public ::testing::TestWithParam<PlainCase> {};

TEST_P (SetParamPlain, SnapsToTheStepAndClampsToTheRange)
{
    TessaloomProcessor p;
    const auto& c = GetParam();
    p.setParamPlain (c.id, c.requested);
    EXPECT_NEAR (plainValue (p, c.id), c.expected, 1e-4f);
}

// The trim cases show both rules: 11.34 snaps to the nearest tenth, 11.3, while 12.34 lies past
// the maximum and ends at 12. An index past the last choice clamps too, so 9 becomes 5 for integ.
INSTANTIATE_TEST_SUITE_P (Cases, SetParamPlain, ::testing::Values (
    PlainCase { "trim", 11.34f, 11.3f },
    PlainCase { "trim", 12.34f, 12.0f },
    PlainCase { "trim", -50.0f, -36.0f },
    PlainCase { "trim", -6.04f, -6.0f },
    PlainCase { "sens", 49.6f, 50.0f },
    PlainCase { "floor", 0.0f, -36.0f },
    PlainCase { "integ", 5.0f, 5.0f },
    PlainCase { "integ", 9.0f, 5.0f },
    PlainCase { "role", 1.0f, 1.0f }));

TEST (Parameters, SetParamPlainSendsOneGestureAroundTheChange)
{
    TessaloomProcessor p;
    GestureCounter counter;
    p.juce::AudioProcessor::addListener (&counter);

    p.setParamPlain ("sens", 80.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    // The number of change callbacks is left open; the single gesture around them is what matters.
    EXPECT_GE (counter.changes, 1);

    // An unknown id is ignored before a gesture opens, so both counts stay at 1.
    p.setParamPlain ("noSuchParameter", 1.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);

    // The counter is declared after the processor and destroyed before it, so it must be detached
    // while both still exist.
    p.juce::AudioProcessor::removeListener (&counter);
}

TEST (Parameters, PrecisionPresetsSetFiveParametersAndAreRecognised)
{
    TessaloomProcessor p;

    for (int preset = 0; preset < 4; ++preset)
    {
        p.applyPrecision (preset);
        EXPECT_EQ (p.currentPrecision(), preset);
    }

    // Presets outside 0..3 clamp to the nearest end: 7 acts as 3, and -2 below acts as 0.
    p.applyPrecision (7);
    EXPECT_EQ (p.currentPrecision(), 3);
    EXPECT_FLOAT_EQ (plainValue (p, "window"), 2.0f);

    p.applyPrecision (-2);
    EXPECT_EQ (p.currentPrecision(), 0);
    EXPECT_FLOAT_EQ (plainValue (p, "multires"), 0.0f);

    // The preset is worked out from the current values, so changing one of its parameters by hand
    // leaves no match, reported as -1.
    p.applyPrecision (1);
    p.setParamPlain ("window", 3.0f);
    EXPECT_EQ (p.currentPrecision(), -1);

    p.applyPrecision (0);
    p.setParamPlain ("res", 4.0f);
    EXPECT_EQ (p.currentPrecision(), -1);
}

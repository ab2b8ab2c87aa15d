#include "plugin/Parameters.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

void addFloat (Layout& layout, const char* id, const char* name, float start, float end, float step, float defaultValue, const char* label)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 },
                                                             name,
                                                             juce::NormalisableRange<float> { start, end, step, 1.0f, false },
                                                             defaultValue,
                                                             juce::AudioParameterFloatAttributes().withLabel (label)));
}

void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, defaultIndex));
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Layout layout;

    // The role is part of the project's wiring, not of a performance: hosts may not automate it.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParamIds::role, 1 },
                                                            "Analyzer",
                                                            false,
                                                            juce::AudioParameterBoolAttributes().withAutomatable (false)));

    addFloat (layout, ParamIds::trim, "Trim", kTrimMinDb, kTrimMaxDb, 0.1f, 0.0f, "dB");
    addBool (layout, ParamIds::mute, "Skip Analysis", false);
    addFloat (layout, ParamIds::sens, "Sensitivity", 0.0f, 100.0f, 1.0f, 50.0f, "%");
    addFloat (layout, ParamIds::range, "Depth", 12.0f, 42.0f, 1.0f, 24.0f, "dB");
    addFloat (layout, ParamIds::floor, "Floor", -96.0f, -36.0f, 1.0f, -70.0f, "dB");
    addChoice (layout, ParamIds::integ, "Integration", { "0.5 s", "1 s", "2 s", "4 s", "8 s", "Hold" }, 3);
    addChoice (layout, ParamIds::res, "Resolution", { "23 Hz", "12 Hz", "5.9 Hz", "2.9 Hz", "1.5 Hz", "0.7 Hz" }, 2);
    addChoice (layout, ParamIds::rate, "Time Resolution", { "50 ms", "25 ms", "12 ms", "6 ms" }, 1);
    addChoice (layout, ParamIds::bands, "Bands", { "1/3 oct", "1/6 oct", "1/12 oct", "1/24 oct" }, 2);
    addChoice (layout, ParamIds::window, "Window", { "Hann", "Blackman-Harris", "Kaiser", "Flat Top" }, 1);
    addBool (layout, ParamIds::multires, "Multi Resolution", true);
    addChoice (layout, ParamIds::spread, "Spread", { "Off", "Critical", "Wide" }, 1);
    addChoice (layout, ParamIds::weight, "Weighting", { "Flat", "Low End", "Loudness" }, 1);
    addChoice (layout, ParamIds::channel, "Channel", { "Stereo", "Mid", "Side", "Left", "Right" }, 0);
    addChoice (layout, ParamIds::speed, "Trace Speed", { "Fast", "Medium", "Slow" }, 1);
    addChoice (layout, ParamIds::drange, "Display Range", { "48 dB", "72 dB", "96 dB" }, 1);
    addBool (layout, ParamIds::focus, "Focus", false);
    addChoice (layout, ParamIds::audMode, "Audition Tracks", { "A", "A+B", "B" }, 1);
    addBool (layout, ParamIds::audBand, "Audition Band", true);

    return layout;
}

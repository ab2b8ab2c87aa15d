#include "plugin/Parameters.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

void addFloat (Layout& layout, const char* id, const char* name, const FloatParamRange& range, const char* label)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 },
                                                             name,
                                                             juce::NormalisableRange<float> { range.start, range.end, range.step, 1.0f, false },
                                                             range.defaultValue,
                                                             juce::AudioParameterFloatAttributes().withLabel (label)));
}

template <size_t size>
void addChoice (Layout& layout, const char* id, const char* name, const std::array<const char*, size>& choices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 },
                                                              name,
                                                              juce::StringArray (choices.data(), static_cast<int> (size)),
                                                              defaultIndex));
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

    addFloat (layout, ParamIds::trim, "Trim", kTrimRange, "dB");
    addBool (layout, ParamIds::mute, "Skip Analysis", false);
    addFloat (layout, ParamIds::sens, "Sensitivity", kSensRange, "%");
    addFloat (layout, ParamIds::range, "Depth", kDepthRange, "dB");
    addFloat (layout, ParamIds::floor, "Floor", kFloorRange, "dB");
    addChoice (layout, ParamIds::integ, "Integration", ParamChoices::integ, 3);
    addChoice (layout, ParamIds::res, "Resolution", ParamChoices::res, 2);
    addChoice (layout, ParamIds::rate, "Time Resolution", ParamChoices::rate, 1);
    addChoice (layout, ParamIds::bands, "Bands", ParamChoices::bands, 2);
    addChoice (layout, ParamIds::window, "Window", ParamChoices::window, 1);
    addBool (layout, ParamIds::multires, "Multi Resolution", true);
    addChoice (layout, ParamIds::spread, "Spread", ParamChoices::spread, 1);
    addChoice (layout, ParamIds::weight, "Weighting", ParamChoices::weight, 1);
    addChoice (layout, ParamIds::channel, "Channel", ParamChoices::channel, 0);
    addChoice (layout, ParamIds::speed, "Trace Speed", ParamChoices::speed, 1);
    addChoice (layout, ParamIds::drange, "Display Range", ParamChoices::drange, 1);
    addBool (layout, ParamIds::focus, "Focus", false);
    addChoice (layout, ParamIds::audMode, "Audition Tracks", ParamChoices::audMode, 1);
    addBool (layout, ParamIds::audBand, "Audition Band", true);

    return layout;
}

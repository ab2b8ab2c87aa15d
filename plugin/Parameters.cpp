/*
 * Builds the parameter list the host sees. Each helper wraps one kind of JUCE parameter and adds
 * it to the layout passed in by reference, and createParameterLayout calls them in a fixed
 * sequence whose middle part comes from the kAnalysisSettings table. The sequence of the calls is
 * the order of the parameters, so a change here or in the table has to keep step with
 * kParameterOrder.
 */
#include "plugin/Parameters.h"

#include "plugin/AnalysisSettings.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

void addFloat (Layout& layout, const char* id, const char* name, const FloatParamRange& range, const char* label)
{
    // A skew of 1.0 without symmetry keeps the mapping linear: a normalised 0.5 is the midpoint of
    // start and end, before snapping to the step.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 },
                                                             name,
                                                             juce::NormalisableRange<float> { range.start, range.end, range.step, 1.0f, false },
                                                             range.defaultValue,
                                                             juce::AudioParameterFloatAttributes().withLabel (label)));
}

void addChoice (Layout& layout, const char* id, const char* name, const char* const* choices, int numChoices, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 },
                                                              name,
                                                              juce::StringArray (choices, numChoices),
                                                              defaultIndex));
}

// Takes the count from the array's type, so the list and its length cannot disagree.
template <size_t size>
void addChoice (Layout& layout, const char* id, const char* name, const std::array<const char*, size>& choices, int defaultIndex)
{
    addChoice (layout, id, name, choices.data(), static_cast<int> (size), defaultIndex);
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
}

// Turns one table row into a parameter. A number takes its default from setting.range; the other
// two kinds read setting.defaultValue, a float that stands for an index or an on/off state.
void addAnalysisSetting (Layout& layout, const AnalysisSetting& setting)
{
    switch (setting.kind)
    {
        case SettingKind::choice:
            // The cast drops any fraction: 2.0 selects index 2, the third choice.
            addChoice (layout, setting.id, setting.name, setting.choices, setting.numChoices, static_cast<int> (setting.defaultValue));
            return;
        case SettingKind::toggle:
            // 1.0 means on and 0.0 off; exactly 0.5 counts as off.
            addBool (layout, setting.id, setting.name, setting.defaultValue > 0.5f);
            return;
        case SettingKind::number:
            addFloat (layout, setting.id, setting.name, setting.range, setting.unit);
            return;
    }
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

    // The rows land between mute and drange, so the table's own order is part of the host order.
    for (const auto& setting : kAnalysisSettings)
        addAnalysisSetting (layout, setting);

    // Defaults of choices are zero-based, so 1 is the second entry of the list.
    addChoice (layout, ParamIds::drange, "Display Range", ParamChoices::drange, 1);
    addBool (layout, ParamIds::focus, "Focus", false);
    addChoice (layout, ParamIds::audMode, "Audition Tracks", ParamChoices::audMode, 1);
    addBool (layout, ParamIds::audBand, "Audition Band", true);

    return layout;
}

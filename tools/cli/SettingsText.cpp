#include "tools/cli/SettingsText.h"

#include "plugin/ParameterChoices.h"

namespace tsl::cli
{
namespace
{
template <size_t size>
juce::String choiceText (const std::array<const char*, size>& choices, int index)
{
    return choices[static_cast<size_t> (juce::jlimit (0, static_cast<int> (size) - 1, index))];
}
} // namespace

juce::String precisionName (const EngineSettings& s)
{
    for (const auto& p : kPrecisionPresets)
        if (p.res == s.resIndex && p.multires == s.multiRes && p.rate == s.rateIndex && p.bands == s.bandsIndex
            && p.window == s.windowType)
            return p.name;

    return "custom";
}

juce::StringPairArray settingsByName (const EngineSettings& s)
{
    juce::StringPairArray names;
    names.set ("Precision", precisionName (s));
    names.set ("Resolution", choiceText (ParamChoices::res, s.resIndex));
    names.set ("Time Resolution", choiceText (ParamChoices::rate, s.rateIndex));
    names.set ("Bands", choiceText (ParamChoices::bands, s.bandsIndex));
    names.set ("Window", choiceText (ParamChoices::window, s.windowType));
    names.set ("Multi Resolution", s.multiRes ? "on" : "off");
    names.set ("Sensitivity", juce::String (juce::roundToInt (s.sensitivity * 100.0f)) + " %");
    names.set ("Depth", juce::String (juce::roundToInt (s.depthDb)) + " dB");
    names.set ("Floor", juce::String (juce::roundToInt (s.floorDb)) + " dB");
    names.set ("Integration", choiceText (ParamChoices::integ, s.integIndex));
    names.set ("Spread", choiceText (ParamChoices::spread, s.spreadMode));
    names.set ("Weighting", choiceText (ParamChoices::weight, s.weighting));
    names.set ("Channel", choiceText (ParamChoices::channel, s.channelMode));
    names.set ("Trace Speed", choiceText (ParamChoices::speed, s.speedIndex));
    return names;
}

juce::String settingsLine (const EngineSettings& s)
{
    const auto names = settingsByName (s);
    juce::StringArray parts;

    for (const auto& key : names.getAllKeys())
        if (key != "Precision")
            parts.add (key + " " + names[key]);

    return names["Precision"] + ": " + parts.joinIntoString (", ");
}

} // namespace tsl::cli

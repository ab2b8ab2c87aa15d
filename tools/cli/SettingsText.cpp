/*
 * Turns engine settings into the words the reports print. settingsByName builds the ordered list
 * of names and values with precision at its head, and settingsLine flattens that same list, so
 * order and wording agree between the two.
 */
#include "tools/cli/SettingsText.h"

#include "plugin/AnalysisSettings.h"

namespace tsl::cli
{
namespace
{
juce::String valueText (const AnalysisSetting& setting, const EngineSettings& settings)
{
    if (setting.kind != SettingKind::number)
        return choiceText (setting, setting.choices, settings);

    // Numeric settings lose their fraction here: a plain value of 24.6 is shown as 25 before its
    // unit.
    return juce::String (juce::roundToInt (plainValue (setting, settings))) + " " + setting.unit;
}
} // namespace

juce::String precisionName (const EngineSettings& settings)
{
    const int preset = matchingPreset (settings);
    // A negative index means that no preset matches, so it must be caught before it is used as an
    // array index.
    return preset < 0 ? juce::String ("custom") : juce::String (kPrecisionPresets[static_cast<size_t> (preset)].name);
}

juce::StringPairArray settingsByName (const EngineSettings& settings)
{
    juce::StringPairArray names;
    names.set ("Precision", precisionName (settings));

    // The preset's five first, as the panel groups them.
    for (const bool presetGroup : { true, false })
        for (const auto& setting : kAnalysisSettings)
            if (setting.inPreset == presetGroup)
                names.set (setting.name, valueText (setting, settings));

    return names;
}

juce::String settingsLine (const EngineSettings& settings)
{
    const auto names = settingsByName (settings);
    juce::StringArray parts;

    // Precision already stands before the colon, so it is kept out of the list.
    for (const auto& key : names.getAllKeys())
        if (key != "Precision")
            parts.add (key + " " + names[key]);

    return names["Precision"] + ": " + parts.joinIntoString (", ");
}

} // namespace tsl::cli

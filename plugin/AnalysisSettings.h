#pragma once

#include "engine/EngineSettings.h"
#include "plugin/ParameterChoices.h"

#include <array>
#include <cstddef>

/** How a setting's parameter holds its value. */
enum class SettingKind
{
    choice,
    toggle,
    number
};

/** One analysis setting, described once: the host parameter that holds it, the
    engine field it sets, the command-line option that sets it offline and how the
    report and the screen print it. The plug-in's parameters, its engine settings,
    the command line's options and help, its settings text and the screen's readout
    are all read from the table of them, kAnalysisSettings. Free of the plug-in
    framework, so the command line speaks the panel's language. */
struct AnalysisSetting
{
    SettingKind kind;
    /** The saved parameter id. */
    const char* id;
    /** The parameter's name, which the report prints too. */
    const char* name;

    /** A choice's texts, or a toggle's "off" and "on". */
    const char* const* choices = nullptr;
    int numChoices = 0;
    /** The parameter's default: a choice index, 0 or 1, or a number. */
    float defaultValue = 0.0f;
    FloatParamRange range {};
    /** The parameter's label, printed after a number and accepted after it on the command line. */
    const char* unit = "";

    int32_t tsl::EngineSettings::*choiceField = nullptr;
    bool tsl::EngineSettings::*toggleField = nullptr;
    float tsl::EngineSettings::*numberField = nullptr;
    /** Engine units per parameter unit (the sensitivity is a percentage of 1). */
    float engineScale = 1.0f;

    /** One of the five that a precision preset sets. */
    bool inPreset = false;

    const char* option = "";
    /** The value's placeholder in --help. */
    const char* optionValue = "";
    /** What --help says of a toggle, whose "on|off" says nothing. */
    const char* optionHelp = "";

    /** What the screen's readout prints for each value; null: the setting is not on it. */
    const char* const* readoutTexts = nullptr;
};

namespace analysis_settings
{
inline constexpr std::array<const char*, 4> windowReadout { "Hann", "Blackman-Harris", "Kaiser", "Flat top" };
inline constexpr std::array<const char*, 2> offOn { "off", "on" };
inline constexpr std::array<const char*, 2> multiResReadout { "", "multi-res" };

template <size_t size>
constexpr AnalysisSetting choice (const char* id, const char* name, int32_t tsl::EngineSettings::*field,
                                  const std::array<const char*, size>& choices, int defaultIndex,
                                  const char* option, const char* optionValue)
{
    AnalysisSetting setting { SettingKind::choice, id, name };
    setting.choices = choices.data();
    setting.numChoices = static_cast<int> (size);
    setting.defaultValue = static_cast<float> (defaultIndex);
    setting.choiceField = field;
    setting.option = option;
    setting.optionValue = optionValue;
    return setting;
}

constexpr AnalysisSetting toggle (const char* id, const char* name, bool tsl::EngineSettings::*field, bool defaultOn,
                                  const char* option, const char* optionHelp)
{
    AnalysisSetting setting { SettingKind::toggle, id, name };
    setting.choices = offOn.data();
    setting.numChoices = static_cast<int> (offOn.size());
    setting.defaultValue = defaultOn ? 1.0f : 0.0f;
    setting.toggleField = field;
    setting.option = option;
    setting.optionValue = "on|off";
    setting.optionHelp = optionHelp;
    return setting;
}

constexpr AnalysisSetting number (const char* id, const char* name, float tsl::EngineSettings::*field,
                                  const FloatParamRange& range, const char* unit, float engineScale,
                                  const char* option, const char* optionValue)
{
    AnalysisSetting setting { SettingKind::number, id, name };
    setting.defaultValue = range.defaultValue;
    setting.range = range;
    setting.unit = unit;
    setting.numberField = field;
    setting.engineScale = engineScale;
    setting.option = option;
    setting.optionValue = optionValue;
    return setting;
}

constexpr AnalysisSetting inPreset (AnalysisSetting setting)
{
    setting.inPreset = true;
    return setting;
}

constexpr AnalysisSetting onReadout (AnalysisSetting setting, const char* const* texts)
{
    setting.readoutTexts = texts;
    return setting;
}

using Fields = tsl::EngineSettings;

/** In host order. */
inline constexpr std::array<AnalysisSetting, 13> all { {
    number (ParamIds::sens, "Sensitivity", &Fields::sensitivity, kSensRange, "%", 0.01f, "--sensitivity", "PERCENT"),
    number (ParamIds::range, "Depth", &Fields::depthDb, kDepthRange, "dB", 1.0f, "--depth", "DB"),
    number (ParamIds::floor, "Floor", &Fields::floorDb, kFloorRange, "dB", 1.0f, "--floor", "DB"),
    choice (ParamIds::integ, "Integration", &Fields::integIndex, ParamChoices::integ, 3, "--integration", "I"),
    inPreset (choice (ParamIds::res, "Resolution", &Fields::resIndex, ParamChoices::res, 2, "--resolution", "R")),
    inPreset (choice (ParamIds::rate, "Time Resolution", &Fields::rateIndex, ParamChoices::rate, 1, "--time-resolution", "T")),
    onReadout (inPreset (choice (ParamIds::bands, "Bands", &Fields::bandsIndex, ParamChoices::bands, 2, "--bands", "B")), ParamChoices::bands.data()),
    onReadout (inPreset (choice (ParamIds::window, "Window", &Fields::windowType, ParamChoices::window, 1, "--window", "W")), windowReadout.data()),
    onReadout (inPreset (toggle (ParamIds::multires, "Multi Resolution", &Fields::multiRes, true, "--multi-res", "several FFT lengths by frequency region")),
               multiResReadout.data()),
    choice (ParamIds::spread, "Spread", &Fields::spreadMode, ParamChoices::spread, 1, "--spread", "S"),
    choice (ParamIds::weight, "Weighting", &Fields::weighting, ParamChoices::weight, 1, "--weighting", "W"),
    choice (ParamIds::channel, "Channel", &Fields::channelMode, ParamChoices::channel, 0, "--channel", "C"),
    choice (ParamIds::speed, "Trace Speed", &Fields::speedIndex, ParamChoices::speed, 1, "--trace-speed", "S"),
} };
} // namespace analysis_settings

inline constexpr const auto& kAnalysisSettings = analysis_settings::all;

/** The setting's value as its parameter holds it: a choice index, 0 or 1, or a number in the parameter's unit. */
inline float plainValue (const AnalysisSetting& setting, const tsl::EngineSettings& settings) noexcept
{
    switch (setting.kind)
    {
        case SettingKind::choice: return static_cast<float> (settings.*setting.choiceField);
        case SettingKind::toggle: return settings.*setting.toggleField ? 1.0f : 0.0f;
        case SettingKind::number: break;
    }

    return settings.*setting.numberField / setting.engineScale;
}

/** Sets the setting's engine field from its parameter's plain value. */
inline void setPlainValue (const AnalysisSetting& setting, tsl::EngineSettings& settings, float plain) noexcept
{
    switch (setting.kind)
    {
        case SettingKind::choice: settings.*setting.choiceField = static_cast<int32_t> (plain); return;
        case SettingKind::toggle: settings.*setting.toggleField = plain > 0.5f; return;
        case SettingKind::number: settings.*setting.numberField = plain * setting.engineScale; return;
    }
}

/** A choice's or a toggle's text from texts (one per choice, or off and on), the index clamped to the list. */
inline const char* choiceText (const AnalysisSetting& setting, const char* const* texts, const tsl::EngineSettings& settings) noexcept
{
    const auto index = static_cast<int> (plainValue (setting, settings));
    return texts[index < 0 ? 0 : (index >= setting.numChoices ? setting.numChoices - 1 : index)];
}

/** Five analysis parameters set at once by a precision preset. */
struct PrecisionPreset
{
    const char* name;
    int res;
    bool multires;
    int rate;
    int bands;
    int window;
};

inline constexpr std::array<PrecisionPreset, 4> kPrecisionPresets { {
    { "DRAFT", 1, false, 0, 1, 0 },
    { "STANDARD", 2, true, 1, 2, 1 },
    { "FINE", 3, true, 2, 3, 1 },
    { "MAXIMUM", 4, true, 3, 3, 2 },
} };

/** settings with the five parameters of a precision preset (index clamped to 0..3) set. */
inline tsl::EngineSettings withPrecision (tsl::EngineSettings settings, int preset) noexcept
{
    const auto& chosen = kPrecisionPresets[static_cast<std::size_t> (preset < 0 ? 0 : (preset > 3 ? 3 : preset))];
    settings.resIndex = chosen.res;
    settings.multiRes = chosen.multires;
    settings.rateIndex = chosen.rate;
    settings.bandsIndex = chosen.bands;
    settings.windowType = chosen.window;
    return settings;
}

/** The precision preset whose five settings these are (0..3), or -1: custom. */
inline int matchingPreset (const tsl::EngineSettings& settings) noexcept
{
    for (int preset = 0; preset < static_cast<int> (kPrecisionPresets.size()); ++preset)
    {
        const auto withPreset = withPrecision (settings, preset);
        bool same = true;

        for (const auto& setting : kAnalysisSettings)
            same = same && plainValue (setting, withPreset) == plainValue (setting, settings);

        if (same)
            return preset;
    }

    return -1;
}

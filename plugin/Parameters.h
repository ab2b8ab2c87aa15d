#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace ParamIds
{
inline constexpr const char* role = "role";
inline constexpr const char* trim = "trim";
inline constexpr const char* mute = "mute";
inline constexpr const char* sens = "sens";
inline constexpr const char* range = "range";
inline constexpr const char* floor = "floor";
inline constexpr const char* integ = "integ";
inline constexpr const char* res = "res";
inline constexpr const char* rate = "rate";
inline constexpr const char* bands = "bands";
inline constexpr const char* window = "window";
inline constexpr const char* multires = "multires";
inline constexpr const char* spread = "spread";
inline constexpr const char* weight = "weight";
inline constexpr const char* channel = "channel";
inline constexpr const char* speed = "speed";
inline constexpr const char* drange = "drange";
inline constexpr const char* focus = "focus";
inline constexpr const char* audMode = "audMode";
inline constexpr const char* audBand = "audBand";
} // namespace ParamIds

/** Host order of the twenty parameters. */
inline constexpr std::array<const char*, 20> kParameterOrder {
    ParamIds::role, ParamIds::trim, ParamIds::mute, ParamIds::sens, ParamIds::range,
    ParamIds::floor, ParamIds::integ, ParamIds::res, ParamIds::rate, ParamIds::bands,
    ParamIds::window, ParamIds::multires, ParamIds::spread, ParamIds::weight, ParamIds::channel,
    ParamIds::speed, ParamIds::drange, ParamIds::focus, ParamIds::audMode, ParamIds::audBand
};

inline constexpr float kTrimMinDb = -36.0f;
inline constexpr float kTrimMaxDb = 12.0f;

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

/** The twenty host parameters in host order; the defaults are the STANDARD preset. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

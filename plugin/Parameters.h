#pragma once

#include "plugin/ParameterChoices.h"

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

/** The twenty host parameters in host order; the defaults are the STANDARD preset. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

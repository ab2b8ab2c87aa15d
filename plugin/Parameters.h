#pragma once

#include "plugin/ParameterChoices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** Host order of the twenty parameters. */
inline constexpr std::array<const char*, 20> kParameterOrder {
    ParamIds::role, ParamIds::trim, ParamIds::mute, ParamIds::sens, ParamIds::range,
    ParamIds::floor, ParamIds::integ, ParamIds::res, ParamIds::rate, ParamIds::bands,
    ParamIds::window, ParamIds::multires, ParamIds::spread, ParamIds::weight, ParamIds::channel,
    ParamIds::speed, ParamIds::drange, ParamIds::focus, ParamIds::audMode, ParamIds::audBand
};

/** The twenty host parameters in host order; the defaults are the STANDARD preset. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

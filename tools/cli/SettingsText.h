#pragma once

#include "engine/EngineSettings.h"

#include <juce_core/juce_core.h>

namespace tsl::cli
{

/** The precision preset the five structural settings match, or "custom". */
juce::String precisionName (const EngineSettings& settings);

/** Every setting by its panel name and value text, in panel order. */
juce::StringPairArray settingsByName (const EngineSettings& settings);

/** One line for the report: "STANDARD: 5.9 Hz, 25 ms, 1/12 oct, ...". */
juce::String settingsLine (const EngineSettings& settings);

} // namespace tsl::cli

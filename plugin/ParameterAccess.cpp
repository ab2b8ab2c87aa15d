/*
 * Moves analysis settings between the host's parameters and the engine's settings, with
 * kAnalysisSettings as the map in both directions.
 */
#include "plugin/TessaloomProcessor.h"

// Snaps the value to the parameter's legal steps and wraps the change in a gesture, so the host
// sees one complete edit. An unknown id is ignored.
void TessaloomProcessor::setParamPlain (const juce::String& id, float plainValue)
{
    auto* parameter = parameters.getParameter (id);

    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    parameter->endChangeGesture();
}

void TessaloomProcessor::applyPrecision (int index)
{
    const auto target = withPrecision (readEngineSettings(), index);

    for (const auto& setting : kAnalysisSettings)
        if (setting.inPreset)
            setParamPlain (setting.id, plainValue (setting, target));
}

int TessaloomProcessor::currentPrecision() const noexcept
{
    return matchingPreset (readEngineSettings());
}

tsl::EngineSettings TessaloomProcessor::readEngineSettings() const noexcept
{
    tsl::EngineSettings settings;

    // live.analysis must follow the table's order. Each value is loaded on its own, so a read
    // during applyPrecision can mix old and new settings.
    for (size_t i = 0; i < kAnalysisSettings.size(); ++i)
        setPlainValue (kAnalysisSettings[i], settings, live.analysis[i]->load (std::memory_order_relaxed));

    return settings;
}

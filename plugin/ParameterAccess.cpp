#include "plugin/TessaloomProcessor.h"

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
    const auto& preset = kPrecisionPresets[static_cast<size_t> (juce::jlimit (0, 3, index))];
    setParamPlain (ParamIds::res, static_cast<float> (preset.res));
    setParamPlain (ParamIds::multires, preset.multires ? 1.0f : 0.0f);
    setParamPlain (ParamIds::rate, static_cast<float> (preset.rate));
    setParamPlain (ParamIds::bands, static_cast<float> (preset.bands));
    setParamPlain (ParamIds::window, static_cast<float> (preset.window));
}

int TessaloomProcessor::currentPrecision() const noexcept
{
    const auto res = choiceIndex (live.res);
    const auto multires = isOn (live.multires);
    const auto rate = choiceIndex (live.rate);
    const auto bands = choiceIndex (live.bands);
    const auto window = choiceIndex (live.window);

    for (size_t i = 0; i < kPrecisionPresets.size(); ++i)
    {
        const auto& preset = kPrecisionPresets[i];

        if (preset.res == res && preset.multires == multires && preset.rate == rate
            && preset.bands == bands && preset.window == window)
            return static_cast<int> (i);
    }

    return -1;
}

tsl::EngineSettings TessaloomProcessor::readEngineSettings() const noexcept
{
    tsl::EngineSettings s;
    s.resIndex = choiceIndex (live.res);
    s.multiRes = isOn (live.multires);
    s.windowType = choiceIndex (live.window);
    s.rateIndex = choiceIndex (live.rate);
    s.bandsIndex = choiceIndex (live.bands);
    s.spreadMode = choiceIndex (live.spread);
    s.channelMode = choiceIndex (live.channel);
    s.weighting = choiceIndex (live.weight);
    s.integIndex = choiceIndex (live.integ);
    s.speedIndex = choiceIndex (live.speed);
    s.sensitivity = live.sens->load (std::memory_order_relaxed) * 0.01f;
    s.depthDb = live.depth->load (std::memory_order_relaxed);
    s.floorDb = live.floor->load (std::memory_order_relaxed);
    return s;
}

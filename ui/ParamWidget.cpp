#include "ui/ParamWidget.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
// Beyond this a parameter is continuous: it has no positions to step through.
constexpr int kMaxSteps = 1000;
} // namespace

ParamWidget::ParamWidget() = default;

ParamWidget::~ParamWidget()
{
    endGesture();
}

void ParamWidget::bindParameter (juce::RangedAudioParameter* parameterToUse)
{
    endGesture();
    attachment.reset();
    parameter = parameterToUse;

    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float plain) { valueDelivered (plain); });
        attachment->sendInitialUpdate();
    }

    repaint();
}

void ParamWidget::valueDelivered (float plainValue)
{
    const auto& range = parameter->getNormalisableRange();
    value = range.convertTo0to1 (range.snapToLegalValue (plainValue));
    repaint();
}

int ParamWidget::numSteps() const
{
    if (parameter != nullptr)
        return parameter->getNumSteps();

    return stepCount < 3 ? 2 : stepCount;
}

int ParamWidget::stepIndex() const
{
    if (parameter != nullptr)
    {
        const int n = numSteps();
        return n <= kMaxSteps ? juce::jlimit (0, n - 1, static_cast<int> (std::round (static_cast<float> (n - 1) * value))) : 0;
    }

    if (readIndex)
        if (const int r = readIndex(); r >= 0)
            return juce::jmin (r, stepCount < 2 ? 0 : stepCount - 1);

    return 0;
}

void ParamWidget::setStepIndex (int index)
{
    const int n = numSteps();
    index = juce::jlimit (0, n - 1, index);

    if (parameter != nullptr)
    {
        if (n >= 2 && n <= kMaxSteps)
            setNormalisedValue (static_cast<float> (index) / static_cast<float> (n - 1));
        return;
    }

    if (writeIndex)
    {
        writeIndex (index);
        repaint();
        inspect();
    }
}

void ParamWidget::setNormalisedValue (float normalised)
{
    if (attachment == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    const float plain = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));

    if (gestureActive)
        attachment->setValueAsPartOfGesture (plain);
    else
        attachment->setValueAsCompleteGesture (plain);

    inspect();
}

juce::String ParamWidget::valueText() const
{
    if (parameter == nullptr)
        return {};

    auto text = parameter->getCurrentValueAsText();
    const auto unit = parameter->getLabel();

    if (unit.isNotEmpty() && ! text.endsWith (unit))
        text << ' ' << unit;

    return text;
}

void ParamWidget::mouseEnter (const juce::MouseEvent&)
{
    inspect();
}

void ParamWidget::mouseExit (const juce::MouseEvent&)
{
    if (onLeave)
        onLeave();
}

void ParamWidget::mouseDoubleClick (const juce::MouseEvent&)
{
    if (parameter == nullptr)
        return;

    endGesture();
    setNormalisedValue (parameter->getDefaultValue());
}

void ParamWidget::beginGesture()
{
    if (attachment != nullptr && ! gestureActive)
    {
        attachment->beginGesture();
        gestureActive = true;
    }
}

void ParamWidget::endGesture()
{
    if (attachment != nullptr && gestureActive)
        attachment->endGesture();

    gestureActive = false;
}

void ParamWidget::inspect()
{
    if (onInspect)
        onInspect (*this);
}

} // namespace tsl::ui

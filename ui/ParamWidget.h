#pragma once

#include "ui/PanelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tsl::ui
{

/**
    A panel control that sets one plug-in parameter, or, unbound, a position
    read and written through callbacks. Host automation reaches it through
    the parameter attachment, on the message thread. Draws nothing itself.

    [message thread]
*/
class ParamWidget : public juce::Component
{
public:
    ParamWidget();
    ~ParamWidget() override;

    /** Binds to a parameter of the processor's tree, or unbinds with nullptr. */
    void bindParameter (juce::RangedAudioParameter* parameterToUse);

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** The parameter's steps; unbound, stepCount, but at least 2. */
    int numSteps() const;

    /** The position as an index from 0. */
    int stepIndex() const;
    void setStepIndex (int index);

    /** Sets the parameter from a normalised value, as part of an open gesture or as one of its own. */
    void setNormalisedValue (float normalised);

    /** The parameter's value text with its unit ("-12.0 dB"); empty when unbound. */
    juce::String valueText() const;

    /** The parameter's normalised value as last delivered; 0 before binding. */
    float getValue() const noexcept { return value; }
    bool isGestureActive() const noexcept { return gestureActive; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    juce::String controlKey;
    juce::String label;
    /** The pointer entered, a knob was pressed, a window clicked, or the value changed through the control. */
    std::function<void (ParamWidget&)> onInspect;
    std::function<void()> onLeave;

    int stepCount = 0;
    std::function<int()> readIndex;
    std::function<void (int)> writeIndex;

protected:
    void beginGesture();
    void endGesture();
    void inspect();

    float value = 0.0f;

private:
    void valueDelivered (float plainValue);

    juce::SharedResourcePointer<PanelLookAndFeel> look;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool gestureActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamWidget)
};

} // namespace tsl::ui

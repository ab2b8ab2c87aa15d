#pragma once

#include "ui/HelpUnderMouse.h"
#include "ui/PanelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tsl::ui
{

/**
    A panel control that sets one plug-in parameter, or, unbound, a position
    read and written through callbacks. Host automation reaches it through
    the parameter attachment, on the message thread. Draws nothing itself but
    the outline that marks it while it has keyboard focus.

    The keyboard turns it as the mouse does: the arrow keys by one step (a
    position, or 1 % of a continuous control's travel), Page Up and Page Down
    by ten, Home and End to either end. A screen reader reads it as its
    legend, its value as text and its help, and sets its value.

    [message thread]
*/
class ParamWidget : public HelpSource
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

    /** Whether it moves through positions rather than continuously. */
    bool isStepped() const;

    /** Moves by a number of steps (see above), as one complete gesture. */
    virtual void stepBy (int steps);

    /** Moves to its lowest (false) or highest (true) value. */
    virtual void stepToEnd (bool highest);

    /** The parameter's value text with its unit ("-12.0 dB"); unbound, what readText says. */
    juce::String valueText() const;

    /** The value as a screen reader says it: as the panel prints it where it prints positions. */
    virtual juce::String spokenValue() const { return valueText(); }

    /** Sets the value from its text, any case: a position's name or the parameter's text. */
    virtual void setSpokenValue (const juce::String& text);

    /** The parameter's normalised value as last delivered; 0 before binding. */
    float getValue() const noexcept { return value; }
    bool isGestureActive() const noexcept { return gestureActive; }

    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paintOverChildren (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::String controlKey;
    juce::String label;

    int stepCount = 0;
    std::function<int()> readIndex;
    std::function<void (int)> writeIndex;
    std::function<juce::String()> readText;

protected:
    /** The actions a screen reader may take besides setting the value: none here. */
    virtual juce::AccessibilityActions accessibleActions();
    virtual juce::AccessibilityRole accessibleRole() const { return juce::AccessibilityRole::slider; }

    void beginGesture();
    void endGesture();
    /** The pointer entered, a knob was pressed, a window clicked, or the value changed through
        the control: the panel's help shows it. */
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

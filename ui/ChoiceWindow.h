#pragma once

#include "ui/ParamWidget.h"

namespace tsl::ui
{

/**
    An LCD window that shows a choice parameter's current choice and, when
    clicked or on Space or Return, lists all of them; unbound, the choices
    are choiceNames and the position is read and written as ParamWidget's.

    [message thread]
*/
class ChoiceWindow : public ParamWidget
{
public:
    ChoiceWindow();

    /** The list's answer: item r (from 1) picks choice r - 1; 0 (dismissed) changes nothing. */
    void choiceMade (int itemId);

    /** Lists the choices beside the window. */
    void showChoices();

    bool keyPressed (const juce::KeyPress&) override;

    /** What an unbound window lists, as many as its stepCount. */
    juce::StringArray choiceNames;

    /** Unbound, picks the choice of that name, any case. */
    void setSpokenValue (const juce::String& text) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

protected:
    juce::AccessibilityActions accessibleActions() override;
    juce::AccessibilityRole accessibleRole() const override { return juce::AccessibilityRole::comboBox; }

private:
    float wheelAccumulator = 0.0f;
};

} // namespace tsl::ui

#pragma once

#include "ui/ParamWidget.h"

#include <array>

namespace tsl::ui
{

/**
    A bat toggle with two or three positions, counted from the top (0 = bat
    up). The top position is the parameter's highest index unless topIsFirst.
    Click flips a two-way toggle; a three-way one moves towards the half
    clicked. Each change is a complete gesture. The arrow keys move the bat
    up and down; Space and Return flip it, or move a three-way bat one
    position down, from the bottom back to the top.

    [message thread]
*/
class Toggle : public ParamWidget
{
public:
    Toggle (int positions, bool topIsFirst);

    int position() const;
    void setPosition (int lever);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Up (positive) or down by positions. */
    void stepBy (int steps) override;
    void stepToEnd (bool highest) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Space, Return or a screen reader's press: flips it, or a three-way bat one down, round to the top. */
    void flip();

    /** The printed names of the positions, from the top down; a screen reader says them. */
    juce::StringArray positionNames;

    juce::String spokenValue() const override;
    void setSpokenValue (const juce::String& text) override;

protected:
    juce::AccessibilityActions accessibleActions() override;

private:
    std::array<juce::Image, 3> images;
    int positions;
    bool topIsFirst;
    int dragStartPosition = 0;
};

} // namespace tsl::ui

#pragma once

#include "ui/ControlKind.h"
#include "ui/ParamWidget.h"

namespace tsl::ui
{

/**
    A rotary knob or stepped selector drawn from a film strip of 61 frames,
    frame k pointing at -150 + 5k degrees. Drag up or right to turn it up;
    Shift turns a continuous knob finely.

    [message thread]
*/
class FilmKnob : public ParamWidget
{
public:
    /** kind: large knob, small knob or selector; sweepDegrees: a stepped knob's total travel. */
    FilmKnob (ControlKind kind, int sweepDegrees);

    /** The frame of the strip that paint shows now. */
    int frameIndex() const;

    int getKnobSize() const noexcept { return knobSize; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    juce::Image film;
    int knobSize;
    int sweepDegrees;
    bool stepped;
    float dragStartValue = 0.0f;
    int dragStartIndex = 0;
    float wheelAccumulator = 0.0f;
};

/** A stepped control's wheel: steps once whenever the accumulated motion reaches 1. */
void stepByWheel (ParamWidget& widget, float& accumulator, float deltaY);

} // namespace tsl::ui

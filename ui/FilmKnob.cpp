/*
 * Turns a parameter's value or step into a frame of a vertical film strip, and mouse motion into
 * new values or steps. A selector works in whole steps, the other kinds in the normalised range. A
 * drag is measured from the value stored at mouse down, not added up event by event, and a bound
 * knob wraps it in beginGesture and endGesture.
 */
#include "ui/FilmKnob.h"

#include "ui/PanelImages.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
constexpr int kLastFrame = 60;
} // namespace

void stepByWheel (ParamWidget& widget, float& accumulator, float deltaY)
{
    // A delta of 1/6 is enough for a step. A larger motion still gives one step, and the rest is
    // dropped.
    accumulator += deltaY * 6.0f;

    if (std::abs (accumulator) >= 1.0f)
    {
        widget.setStepIndex (widget.stepIndex() + (accumulator > 0.0f ? 1 : -1));
        accumulator = 0.0f;
    }
}

FilmKnob::FilmKnob (ControlKind kind, int sweep)
    : film (loadPanelImage (filmStripName (kind))),
      knobSize (tsl::ui::knobSize (kind)),
      sweepDegrees (sweep),
      stepped (kind == ControlKind::selector)
{
    setSize (knobSize + 4, knobSize + 4);
}

int FilmKnob::frameIndex() const
{
    float angle = 0.0f;

    if (stepped)
    {
        const int n = numSteps();

        // With fewer than two steps the angle stays 0, straight up, and n - 1 is never a zero
        // divisor.
        if (n >= 2)
            angle = static_cast<float> (sweepDegrees) * static_cast<float> (stepIndex()) / static_cast<float> (n - 1)
                    - static_cast<float> (sweepDegrees) * 0.5f;
    }
    else
    {
        angle = value * 300.0f - 150.0f;
    }

    // Frames are 5 degrees apart: value 0.5 gives angle 0 and frame 30.
    return juce::jlimit (0, kLastFrame, static_cast<int> (std::round ((angle + 150.0f) / 5.0f)));
}

void FilmKnob::paint (juce::Graphics& g)
{
    if (! film.isValid())
        return;

    const int side = film.getWidth();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (film, 0, 0, getWidth(), getHeight(), 0, frameIndex() * side, side, side);
}

void FilmKnob::mouseDown (const juce::MouseEvent&)
{
    if (getParameter() != nullptr)
        beginGesture();

    dragStartValue = value;
    dragStartIndex = stepIndex();
    inspect();
}

void FilmKnob::mouseDrag (const juce::MouseEvent& e)
{
    const auto offset = e.position - e.mouseDownPosition;
    // Upward motion lowers y, so it counts as positive; sideways motion counts half.
    const float travel = 0.5f * static_cast<float> (juce::roundToInt (offset.x)) - static_cast<float> (juce::roundToInt (offset.y));

    // For a selector 18 px make one step: 36 px up from step 1 asks for step 3.
    if (stepped)
        setStepIndex (dragStartIndex + static_cast<int> (std::round (travel / 18.0f)));
    else
        setNormalisedValue (dragStartValue + travel / (e.mods.isShiftDown() ? 900.0f : 220.0f));
}

void FilmKnob::mouseUp (const juce::MouseEvent&)
{
    endGesture();
}

void FilmKnob::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (stepped)
        stepByWheel (*this, wheelAccumulator, wheel.deltaY);
    else
        setNormalisedValue (value + wheel.deltaY * 0.25f);
}

} // namespace tsl::ui

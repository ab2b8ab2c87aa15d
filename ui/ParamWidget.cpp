/*
 * Gives a panel control its value, either bound to a host parameter or, without one, read and
 * written as a position through the readIndex and writeIndex callbacks. Keys, double-clicks and
 * screen readers lead to setStepIndex or setNormalisedValue, which writes to the parameter through
 * the attachment; the attachment then reports back to valueDelivered, which stores the value and
 * repaints. Stepped controls move by whole positions and continuous ones by shares of 0..1. A
 * gesture, once begun, has to be ended while its attachment still exists.
 */
#include "ui/ParamWidget.h"

#include "ui/HelpTexts.h"
#include "ui/PanelDrawing.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
// Beyond this a parameter is continuous: it has no positions to step through.
constexpr int kMaxSteps = 1000;

// A continuous control's step for the keyboard, as a share of its travel.
constexpr float kKeyStep = 0.01f;

// Presents the control to a screen reader as a position if it is stepped and as 0..1 if not.
// Reading, writing and the range must use the same scale: five steps give a range of 0 to 4 with
// an interval of 1.
class WidgetValue : public juce::AccessibilityValueInterface
{
public:
    explicit WidgetValue (ParamWidget& w) : widget (w) {}

    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return widget.isStepped() ? static_cast<double> (widget.stepIndex()) : static_cast<double> (widget.getValue()); }
    juce::String getCurrentValueAsString() const override { return widget.spokenValue(); }

    void setValue (double newValue) override
    {
        if (widget.isStepped())
            widget.setStepIndex (juce::roundToInt (newValue));
        else
            widget.setNormalisedValue (static_cast<float> (newValue));
    }

    void setValueAsString (const juce::String& text) override { widget.setSpokenValue (text); }

    AccessibleValueRange getRange() const override
    {
        if (widget.isStepped())
            return { { 0.0, static_cast<double> (widget.numSteps() - 1) }, 1.0 };

        return { { 0.0, 1.0 }, kKeyStep };
    }

private:
    ParamWidget& widget;
};

class WidgetAccessibility : public juce::AccessibilityHandler
{
public:
    WidgetAccessibility (ParamWidget& w, juce::AccessibilityRole roleIn, juce::AccessibilityActions actionsIn)
        : juce::AccessibilityHandler (w, roleIn, std::move (actionsIn), { std::make_unique<WidgetValue> (w) }), widget (w)
    {
    }

    juce::String getTitle() const override { return widget.label; }
    juce::String getHelp() const override { return helpTextFor (widget.controlKey); }

private:
    ParamWidget& widget;
};
} // namespace

ParamWidget::ParamWidget()
{
    setWantsKeyboardFocus (true);
}

ParamWidget::~ParamWidget()
{
    // A host that was told of a gesture's start must also hear of its end, even if the control
    // goes away in mid-drag.
    endGesture();
}

void ParamWidget::bindParameter (juce::RangedAudioParameter* parameterToUse)
{
    // The order matters: ending the gesture needs the old attachment, and that attachment must be
    // gone before the parameter changes, since its callback reads parameter.
    endGesture();
    attachment.reset();
    parameter = parameterToUse;

    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float plain) { valueDelivered (plain); });
        // Runs valueDelivered at once, so the control shows the parameter's present value before
        // anything changes it.
        attachment->sendInitialUpdate();
    }

    repaint();
}

void ParamWidget::valueDelivered (float plainValue)
{
    const auto& range = parameter->getNormalisableRange();
    // The attachment delivers plain units, while value is held as 0..1: on a linear range of 0 to
    // 10 with an interval of 1, 3.2 snaps to 3 and is stored as 0.3.
    value = range.convertTo0to1 (range.snapToLegalValue (plainValue));
    repaint();

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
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
        // With five steps, a value of 0.5 gives round (4 * 0.5) = 2. A continuous parameter has no
        // position and reports 0.
        return n <= kMaxSteps ? juce::jlimit (0, n - 1, static_cast<int> (std::round (static_cast<float> (n - 1) * value))) : 0;
    }

    // A missing callback or a negative index falls through to position 0; too high an index is cut
    // to the last position.
    if (readIndex)
        if (const int index = readIndex(); index >= 0)
            return juce::jmin (index, stepCount < 2 ? 0 : stepCount - 1);

    return 0;
}

void ParamWidget::setStepIndex (int index)
{
    const int n = numSteps();
    index = juce::jlimit (0, n - 1, index);

    if (parameter != nullptr)
    {
        // At least two steps are needed, or the division would be by zero. With five steps, index
        // 3 becomes 0.75.
        if (n >= 2 && n <= kMaxSteps)
            setNormalisedValue (static_cast<float> (index) / static_cast<float> (n - 1));
        return;
    }

    // No attachment reports back in this case, so the repaint is asked for here.
    if (writeIndex)
    {
        writeIndex (index);
        repaint();
        inspect();
    }
}

bool ParamWidget::isStepped() const
{
    return numSteps() <= kMaxSteps;
}

// Neither branch checks the ends, as both setters clamp. For a continuous control, ten steps move
// it by 0.1 of its travel.
void ParamWidget::stepBy (int steps)
{
    if (isStepped())
        setStepIndex (stepIndex() + steps);
    else
        setNormalisedValue (value + static_cast<float> (steps) * kKeyStep);
}

void ParamWidget::stepToEnd (bool highest)
{
    if (isStepped())
        setStepIndex (highest ? numSteps() - 1 : 0);
    else
        setNormalisedValue (highest ? 1.0f : 0.0f);
}

bool ParamWidget::keyPressed (const juce::KeyPress& key)
{
    // Only the keys that move it are taken; every other key goes on to the host.
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        stepBy (1);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        stepBy (-1);
    else if (code == juce::KeyPress::pageUpKey)
        stepBy (10);
    else if (code == juce::KeyPress::pageDownKey)
        stepBy (-10);
    else if (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey)
        stepToEnd (code == juce::KeyPress::endKey);
    else
        return false;

    return true;
}

void ParamWidget::paintOverChildren (juce::Graphics& g)
{
    // Drawn after the children so that they cannot cover it; false leaves out the case where a
    // child has the focus.
    if (hasKeyboardFocus (false))
        drawFocusOutline (g, getLocalBounds().toFloat());
}

juce::AccessibilityActions ParamWidget::accessibleActions()
{
    return {};
}

std::unique_ptr<juce::AccessibilityHandler> ParamWidget::createAccessibilityHandler()
{
    return std::make_unique<WidgetAccessibility> (*this, accessibleRole(), accessibleActions());
}

void ParamWidget::setNormalisedValue (float normalised)
{
    if (attachment == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // The attachment expects plain units, so the share is clamped, converted and then snapped to a
    // value the range allows.
    const float plain = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));

    // During a drag the change joins the open gesture; otherwise the attachment wraps this one
    // change in its own begin and end.
    if (gestureActive)
        attachment->setValueAsPartOfGesture (plain);
    else
        attachment->setValueAsCompleteGesture (plain);

    inspect();
}

void ParamWidget::setSpokenValue (const juce::String& text)
{
    if (parameter == nullptr)
        return;

    // A stepped control first looks for a position with exactly this text, ignoring case. If none
    // matches, the parameter parses the text itself and returns a value already in 0..1.
    if (isStepped())
        if (const int i = parameter->getAllValueStrings().indexOf (text.trim(), true); i >= 0)
        {
            setStepIndex (i);
            return;
        }

    setNormalisedValue (parameter->getValueForText (text));
}

juce::String ParamWidget::valueText() const
{
    if (parameter == nullptr)
        return readText ? readText() : juce::String();

    auto text = parameter->getCurrentValueAsText();
    const auto unit = parameter->getLabel();

    // The unit is added unless the text already ends with it: "3.0" with the label "dB" becomes
    // "3.0 dB", and "3.0 dB" stays as it is.
    if (unit.isNotEmpty() && ! text.endsWith (unit))
        text << ' ' << unit;

    return text;
}

void ParamWidget::mouseDoubleClick (const juce::MouseEvent&)
{
    if (parameter == nullptr)
        return;

    // Closes a gesture the mouse press may have opened, so that the return to the default is a
    // complete gesture of its own.
    endGesture();
    setNormalisedValue (parameter->getDefaultValue());
}

void ParamWidget::beginGesture()
{
    // A second begin while a gesture is open does nothing, so begins and ends stay paired for the
    // host.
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
    announceEntered (*this);
}

} // namespace tsl::ui

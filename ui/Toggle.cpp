/*
 * Turns clicks, drags, keys and screen reader actions into lever positions counted from the top,
 * and shows the matching picture. These inputs meet in setPosition, which clamps the lever and
 * converts it to a parameter index for ParamWidget; position() converts back, so the bat also
 * follows changes from elsewhere.
 */
#include "ui/Toggle.h"

#include "ui/PanelDrawing.h"
#include "ui/PanelImages.h"

#include <cmath>

namespace tsl::ui
{

Toggle::Toggle (int positionCount, bool topFirst)
    : positions (juce::jlimit (2, 3, positionCount)), topIsFirst (topFirst)
{
    for (int i = 0; i < 3; ++i)
        images[static_cast<size_t> (i)] = loadPanelImage ("toggle_" + juce::String (i));

    setSize (56, 56);
}

int Toggle::position() const
{
    const int index = juce::jlimit (0, positions - 1, stepIndex());
    // The conversion is its own inverse: with three positions and the highest index on top, index
    // 2 is lever 0 and lever 0 is index 2.
    return topIsFirst ? index : positions - 1 - index;
}

void Toggle::setPosition (int lever)
{
    lever = juce::jlimit (0, positions - 1, lever);
    setStepIndex (topIsFirst ? lever : positions - 1 - lever);
}

void Toggle::paint (juce::Graphics& g)
{
    const int lever = position();
    // The pictures run up, middle, down; a two-way toggle skips the middle one, so lever 1 uses
    // picture 2.
    const int image = positions == 2 ? lever * 2 : lever;
    drawImageFitted (g, images[static_cast<size_t> (image)], getLocalBounds().toFloat());
}

void Toggle::stepBy (int steps)
{
    // Levers count downwards, so a positive step, meaning up, is subtracted.
    setPosition (position() - steps);
}

void Toggle::stepToEnd (bool highest)
{
    setPosition (highest ? 0 : positions - 1);
}

juce::String Toggle::spokenValue() const
{
    return juce::isPositiveAndBelow (position(), positionNames.size()) ? positionNames[position()] : valueText();
}

void Toggle::setSpokenValue (const juce::String& text)
{
    // Printed names are tried first, ignoring case; other text goes to the parameter's own
    // parsing.
    if (const int lever = positionNames.indexOf (text.trim(), true); lever >= 0)
        setPosition (lever);
    else
        ParamWidget::setSpokenValue (text);
}

void Toggle::flip()
{
    setPosition ((position() + 1) % positions);
}

bool Toggle::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
    {
        flip();
        return true;
    }

    return ParamWidget::keyPressed (key);
}

juce::AccessibilityActions Toggle::accessibleActions()
{
    return juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { flip(); });
}

void Toggle::mouseDown (const juce::MouseEvent& e)
{
    const int lever = position();

    // The three-way case may ask for lever -1 or 3; setPosition clamps it, so the bat stays at its
    // end.
    if (positions == 2)
        setPosition (1 - lever);
    else
        setPosition (e.position.y < static_cast<float> (getHeight()) * 0.5f ? lever - 1 : lever + 1);

    // Taken after the click has moved the bat, so a drag continues from there.
    dragStartPosition = position();
}

void Toggle::mouseDrag (const juce::MouseEvent& e)
{
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);

    if (std::abs (dy) < 10)
        return;

    // One position per 16 pixels, rounded: 10 to 23 pixels move one position, 24 move two. The
    // offset counts from the start of the drag, so repeated events do not add up.
    setPosition (dragStartPosition + static_cast<int> (std::round (static_cast<float> (dy) * 0.0625f)));
}

} // namespace tsl::ui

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
    return topIsFirst ? index : positions - 1 - index;
}

void Toggle::setPosition (int p)
{
    p = juce::jlimit (0, positions - 1, p);
    setStepIndex (topIsFirst ? p : positions - 1 - p);
}

void Toggle::paint (juce::Graphics& g)
{
    const int p = position();
    const int image = positions == 2 ? p * 2 : p;
    drawImageFitted (g, images[static_cast<size_t> (image)], getLocalBounds().toFloat());
}

void Toggle::stepBy (int steps)
{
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
    if (const int p = positionNames.indexOf (text.trim(), true); p >= 0)
        setPosition (p);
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
    const int p = position();

    if (positions == 2)
        setPosition (1 - p);
    else
        setPosition (e.position.y < static_cast<float> (getHeight()) * 0.5f ? p - 1 : p + 1);

    dragStartPosition = position();
}

void Toggle::mouseDrag (const juce::MouseEvent& e)
{
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);

    if (std::abs (dy) < 10)
        return;

    setPosition (dragStartPosition + static_cast<int> (std::round (static_cast<float> (dy) * 0.0625f)));
}

} // namespace tsl::ui

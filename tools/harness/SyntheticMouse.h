#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse gestures delivered straight to a component's handlers, as the
    framework would deliver them, with no window or display. Positions are
    in the component's own coordinates. */
namespace synthetic_mouse
{

inline juce::MouseEvent event (juce::Component& component, juce::Point<float> position, juce::Point<float> downPosition,
                               juce::ModifierKeys modifiers, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, downPosition, now, clicks, dragged };
}

inline juce::ModifierKeys held (juce::ModifierKeys extra = {})
{
    return extra.withFlags (juce::ModifierKeys::leftButtonModifier);
}

inline void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    c.mouseDown (event (c, at, at, held (mods)));
}

inline void release (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt, juce::ModifierKeys mods = {})
{
    c.mouseUp (event (c, at, downAt, mods, 1, at != downAt));
}

/** Press at from, drag to to (in one move), release there. */
inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {})
{
    press (c, from, mods);
    c.mouseDrag (event (c, to, from, held (mods), 1, true));
    release (c, to, from, mods);
}

inline void click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
{
    press (c, at, mods);
    release (c, at, at, mods);
}

/** Two clicks; the framework sends the double-click after the second release. */
inline void doubleClick (juce::Component& c, juce::Point<float> at)
{
    click (c, at);
    c.mouseDown (event (c, at, at, held(), 2));
    c.mouseUp (event (c, at, at, {}, 2));
    c.mouseDoubleClick (event (c, at, at, {}, 2));
}

inline void wheel (juce::Component& c, float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    const auto centre = c.getLocalBounds().toFloat().getCentre();
    c.mouseWheelMove (event (c, centre, centre, {}), details);
}

inline void enter (juce::Component& c) { c.mouseEnter (event (c, {}, {}, {})); }
inline void exit (juce::Component& c) { c.mouseExit (event (c, {}, {}, {})); }

} // namespace synthetic_mouse

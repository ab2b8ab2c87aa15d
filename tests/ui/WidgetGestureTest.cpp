/*
 * Drives knobs, choice windows, toggles and keys with synthetic mouse events and checks the
 * resulting parameter values, callbacks and host gestures. A widget is either bound to a parameter
 * of a real processor or run unbound through stepCount, readIndex and writeIndex. Where
 * notifications are counted, a HostView joins after any starting value is set, so that it sees
 * only what the mouse caused.
 */
#include "plugin/TessaloomProcessor.h"
#include "ui/ChoiceWindow.h"
#include "ui/FilmKnob.h"
#include "ui/HelpUnderMouse.h"
#include "ui/Key.h"
#include "ui/Toggle.h"

#include "tools/harness/SyntheticMouse.h"

#include <gtest/gtest.h>

using namespace tsl::ui;
namespace mouse = synthetic_mouse;

namespace
{
/** Counts what a host would see of one parameter: gestures and value changes, in order. */
struct HostView : juce::AudioProcessorParameter::Listener
{
    // Listens from construction to destruction, so the parameter must outlive this object. In the
    // tests the fixture's processor owns the parameter and outlives the local HostView.
    explicit HostView (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostView() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        ++changes;
        // Relies on notifications arriving in order: open holds the latest gesture state, so a
        // value sent before the begin or after the end is counted here.
        changesOutsideGesture += open ? 0 : 1;
    }

    void parameterGestureChanged (int, bool starting) override
    {
        starting ? ++begun : ++ended;
        open = starting;
    }

    juce::AudioProcessorParameter& parameter;
    int changes = 0, changesOutsideGesture = 0, begun = 0, ended = 0;
    bool open = false;
};

/** A panel's help window as far as a control sees it: counts how often the control asks to be shown. */
struct CountingHelp : juce::Component, HelpDisplay
{
    void showHelpOf (juce::Component&) override { ++shown; }
    void showDefaultHelp() override {}

    int shown = 0;
};

class WidgetGestures : public ::testing::Test
{
protected:
    juce::RangedAudioParameter& param (const char* id) { return *processor.getParameterState().getParameter (id); }

    // Takes 0..1 and notifies listeners, so a bound widget sees the change as it would see host
    // automation.
    void setNormalised (const char* id, float v) { param (id).setValueNotifyingHost (v); }

    // Each test gets a new fixture and with it a new processor, so values set by one test do not
    // reach the next.
    TessaloomProcessor processor;
};

TEST_F (WidgetGestures, DraggingAContinuousKnob)
{
    // "trim" steps by 0.1 dB over 48 dB: fine enough to follow a Shift drag.
    FilmKnob knob (ControlKind::largeKnob, 300);
    knob.bindParameter (&param ("trim"));

    setNormalised ("trim", 0.0f);
    mouse::drag (knob, { 32, 300 }, { 32, 80 });
    EXPECT_FLOAT_EQ (param ("trim").getValue(), 1.0f) << "220 px up runs the whole travel";

    setNormalised ("trim", 0.0f);
    mouse::drag (knob, { 32, 300 }, { 32, 80 }, juce::ModifierKeys::shiftModifier);
    // One 0.1 dB step of 48 dB is 1/480, about 0.002 of the travel, which is the tolerance here.
    EXPECT_NEAR (param ("trim").getValue(), 0.2444f, 0.002f) << "Shift turns it a quarter as far";

    setNormalised ("trim", 0.5f);
    mouse::drag (knob, { 10, 10 }, { 54, 10 });
    EXPECT_NEAR (param ("trim").getValue(), 0.6f, 0.002f) << "44 px right counts half, as 22 px up";
    EXPECT_FALSE (knob.isGestureActive());
}

TEST_F (WidgetGestures, DragIsOneGestureFromPressToRelease)
{
    FilmKnob knob (ControlKind::smallKnob, 300);
    knob.bindParameter (&param ("range"));
    HostView host (param ("range"));

    mouse::press (knob, { 20, 100 });
    EXPECT_TRUE (knob.isGestureActive());
    // Eight moves from y = 95 to 60, sent by hand with the button held, so the value changes
    // several times between one press and one release.
    for (float y = 95; y >= 60; y -= 5)
        knob.mouseDrag (mouse::event (knob, { 20, y }, { 20, 100 }, mouse::held(), 1, true));
    mouse::release (knob, { 20, 60 }, { 20, 100 });

    EXPECT_EQ (host.begun, 1);
    EXPECT_EQ (host.ended, 1);
    EXPECT_GT (host.changes, 1);
    EXPECT_EQ (host.changesOutsideGesture, 0);
}

TEST_F (WidgetGestures, DoubleClickResetsToTheDefaultAsOneCompleteGesture)
{
    FilmKnob knob (ControlKind::largeKnob, 300);
    knob.bindParameter (&param ("sens"));
    setNormalised ("sens", 0.8f);
    // Attached after 0.8 is set, or that change would be counted too and fall outside a gesture.
    HostView host (param ("sens"));

    mouse::doubleClick (knob, { 32, 32 });

    EXPECT_FLOAT_EQ (param ("sens").getValue(), param ("sens").getDefaultValue());
    EXPECT_EQ (host.changes, 1) << "one value sent";
    EXPECT_EQ (host.changesOutsideGesture, 0);
    EXPECT_EQ (host.begun, host.ended) << "no gesture left open";
    EXPECT_FALSE (knob.isGestureActive());
}

TEST_F (WidgetGestures, HostAutomationMovesTheFrame)
{
    FilmKnob knob (ControlKind::largeKnob, 300);
    knob.bindParameter (&param ("sens"));
    setNormalised ("sens", 0.8f);
    // The film has frames 0 to 60, so 0.8 * 60 = 48.
    EXPECT_EQ (knob.frameIndex(), 48);
    setNormalised ("sens", 0.0f);
    EXPECT_EQ (knob.frameIndex(), 0);

    knob.bindParameter (nullptr);
    setNormalised ("sens", 1.0f);
    EXPECT_EQ (knob.frameIndex(), 0) << "an unbound knob no longer follows";
}

struct SelectorDragCase
{
    float upPixels;
    int expectedIndex;
};

class SelectorDrag : public ::testing::TestWithParam<SelectorDragCase>
{
};

TEST_P (SelectorDrag, StepsEveryEighteenPixels)
{
    // Declared before the selector, whose callbacks hold a reference to it. Starting at 1 leaves
    // room to move both ways within 0..3.
    int index = 1;
    CountingHelp help;
    FilmKnob selector (ControlKind::selector, 150);
    help.addAndMakeVisible (selector);
    selector.stepCount = 4;
    selector.readIndex = [&] { return index; };
    selector.writeIndex = [&] (int i) { index = i; };

    mouse::drag (selector, { 30, 100 }, { 30, 100 - GetParam().upPixels });
    EXPECT_EQ (index, GetParam().expectedIndex);
    EXPECT_GE (help.shown, 1);
}

// Steps are 18 px and round to the nearest: 8 / 18 = 0.44 stays at 1, while 27 / 18 = 1.5 counts
// as 2 and reaches 3. 500 px stops at the last index, and -20 px goes one step down to 0.
INSTANTIATE_TEST_SUITE_P (Cases, SelectorDrag, ::testing::Values (
    SelectorDragCase { 8.0f, 1 },
    SelectorDragCase { 27.0f, 3 },
    SelectorDragCase { 500.0f, 3 },
    SelectorDragCase { -20.0f, 0 }));

TEST_F (WidgetGestures, WheelTurnsKnobsAndStepsSelectors)
{
    FilmKnob knob (ControlKind::largeKnob, 300);
    knob.bindParameter (&param ("trim"));
    setNormalised ("trim", 0.5f);
    mouse::wheel (knob, 0.2f);
    EXPECT_NEAR (param ("trim").getValue(), 0.55f, 0.002f);

    ChoiceWindow window;
    window.bindParameter (&param ("window"));
    window.setStepIndex (1);
    mouse::wheel (window, 0.1f);
    EXPECT_EQ (window.stepIndex(), 1) << "0.6 of a step is not yet one";
    // The fraction is kept between events: 0.6 + 0.6 = 1.2 makes one step. The delta of -0.2 below
    // is 1.2 steps the other way and goes back one.
    mouse::wheel (window, 0.1f);
    EXPECT_EQ (window.stepIndex(), 2);
    mouse::wheel (window, -0.2f);
    EXPECT_EQ (window.stepIndex(), 1);
}

TEST_F (WidgetGestures, ChoiceWindowTakesThePickedItemAndIgnoresADismissal)
{
    ChoiceWindow window;
    window.bindParameter (&param ("bands"));
    // Menu results count from 1, and 0 means closed without a choice, so 4 selects index 3.
    window.choiceMade (4);
    EXPECT_EQ (window.stepIndex(), 3);
    EXPECT_EQ (param ("bands").getCurrentValueAsText(), "1/24 oct");
    window.choiceMade (0);
    EXPECT_EQ (window.stepIndex(), 3);
}

TEST_F (WidgetGestures, ToggleClicks)
{
    Toggle spread (3, false);
    spread.bindParameter (&param ("spread"));

    spread.setPosition (1);
    mouse::click (spread, { 28, 10 });
    EXPECT_EQ (spread.position(), 0) << "upper half: up";
    EXPECT_EQ (param ("spread").getCurrentValueAsText(), "Wide") << "top is the highest index";

    spread.setPosition (1);
    mouse::click (spread, { 28, 50 });
    EXPECT_EQ (spread.position(), 2) << "lower half: down";

    Toggle focus (2, false);
    focus.bindParameter (&param ("focus"));
    // The starting position may be either one; both expectations are written relative to it.
    const int before = focus.position();
    mouse::click (focus, { 28, 50 });
    EXPECT_EQ (focus.position(), 1 - before);
    mouse::click (focus, { 28, 10 });
    EXPECT_EQ (focus.position(), before) << "a two-way toggle flips wherever it is clicked";
}

struct ToggleDragCase
{
    float downPixels;
    int expectedPosition;
};

class ToggleDrag : public ::testing::TestWithParam<ToggleDragCase>
{
};

TEST_P (ToggleDrag, MovesOnePositionPerSixteenPixelsPastTen)
{
    int index = 2; // top is the highest index: position 0
    Toggle toggle (3, false);
    toggle.stepCount = 3;
    toggle.readIndex = [&] { return index; };
    toggle.writeIndex = [&] (int i) { index = i; };

    // Pressed in the upper half it stays at the top; then dragged down.
    mouse::drag (toggle, { 28, 5 }, { 28, 5 + GetParam().downPixels });
    EXPECT_EQ (toggle.position(), GetParam().expectedPosition);
}

// Past 10 px the distance is divided by 16 and rounded: 23 / 16 = 1.4 gives 1, 24 / 16 = 1.5 gives
// 2, and 200 px stops at the last position. By rounding alone 9 px would give 1 too, but it is too
// short to count as a drag.
INSTANTIATE_TEST_SUITE_P (Cases, ToggleDrag, ::testing::Values (
    ToggleDragCase { 9.0f, 0 },
    ToggleDragCase { 23.0f, 1 },
    ToggleDragCase { 24.0f, 2 },
    ToggleDragCase { 200.0f, 2 }));

TEST_F (WidgetGestures, ToggleChangesAreCompleteGesturesOfTheirOwn)
{
    Toggle toggle (2, false);
    toggle.bindParameter (&param ("multires"));
    HostView host (param ("multires"));
    mouse::click (toggle, { 28, 28 });
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (host.changesOutsideGesture, 0);
    EXPECT_EQ (host.begun, 1);
    EXPECT_EQ (host.ended, 1);
}

struct ValueTextCase
{
    const char* id;
    float normalised;
    const char* text;
};

// WidgetGestures already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ParamValueText : public WidgetGestures, public ::testing::WithParamInterface<ValueTextCase>
{
};

TEST_P (ParamValueText, AppendsTheUnitOnce)
{
    FilmKnob knob (ControlKind::largeKnob, 300);
    knob.bindParameter (&param (GetParam().id));
    setNormalised (GetParam().id, GetParam().normalised);
    EXPECT_EQ (knob.valueText(), GetParam().text);
}

// Trim runs over 48 dB with 0 dB at 0.75, so 0.5 lies 0.25 * 48 = 12 dB lower. A choice parameter
// shows its name and no unit.
INSTANTIATE_TEST_SUITE_P (Cases, ParamValueText, ::testing::Values (
    ValueTextCase { "trim", 0.75f, "0.0 dB" },
    ValueTextCase { "trim", 0.5f, "-12.0 dB" },
    ValueTextCase { "window", 1.0f, "Flat Top" }));

TEST (ParamWidgetUnbound, HasTwoStepsAtLeastAndNoValueText)
{
    FilmKnob knob (ControlKind::selector, 150);
    EXPECT_EQ (knob.numSteps(), 2);
    knob.stepCount = 4;
    EXPECT_EQ (knob.numSteps(), 4);
    EXPECT_EQ (knob.valueText(), "");
    knob.setStepIndex (2); // no write callback: ignored
    EXPECT_EQ (knob.stepIndex(), 0);
}

TEST (KeyEvents, PressAndReleaseReachTheOwnerAndImagesFollowTheBase)
{
    // The base name decides whether there is a lit image: the artwork set has a "_lit" picture for
    // each track colour, but only up and down for key_small.
    Key key ("trackkey_slate", {}, juce::Colours::black);
    int presses = 0, releases = 0;
    bool shiftSeen = false;
    key.onPress = [&] (juce::ModifierKeys mods) { ++presses; shiftSeen = mods.isShiftDown(); };
    key.onRelease = [&] { ++releases; };

    mouse::press (key, { 5, 5 }, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (key.isPressed());
    EXPECT_EQ (presses, 1);
    EXPECT_TRUE (shiftSeen);
    mouse::release (key, { 5, 5 }, { 5, 5 });
    EXPECT_FALSE (key.isPressed());
    EXPECT_EQ (releases, 1);

    EXPECT_TRUE (key.hasLitImage());
    key.setImageBase ("key_small");
    EXPECT_FALSE (key.hasLitImage());
    EXPECT_EQ (key.getImageBase(), "key_small");
}
} // namespace

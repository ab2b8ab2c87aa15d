/*
 * Each test puts a widget into a known state, renders it offscreen with render() and compares a
 * few pixels against brightness or colour limits. The state comes from a bound parameter, a
 * readIndex callback, a direct setter or synthetic mouse input. The pixel positions are fixed
 * numbers, so the bounds set or asserted beforehand matter to what follows. Most limits leave some
 * slack, so that small changes of shading pass while a wrong frame, state or position fails.
 */
#include "ui/FilmKnob.h"
#include "ui/HelpWindow.h"
#include "ui/Key.h"
#include "ui/Lamp.h"
#include "ui/LcdText.h"
#include "ui/Palette.h"
#include "ui/Toggle.h"

#include "tools/harness/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tsl::ui;

/** Widgets rendered offscreen, checked by a few pixels at places whose colour the design fixes. */
namespace
{
juce::Image render (juce::Component& component)
{
    // At scale 1.0 one image pixel is one pixel of the component, so the tests can use component
    // coordinates on the image.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

float luma (juce::Colour c)
{
    // Multiplying by alpha makes a transparent pixel count as dark, whatever colour it carries.
    return c.getPerceivedBrightness() * c.getFloatAlpha();
}

/** A float parameter of its own, 0..1, at value v. */
std::unique_ptr<juce::AudioParameterFloat> floatParameter (float v)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "p", 1 }, "p", juce::NormalisableRange<float> (0.0f, 1.0f), v);
}

/** The pixel at radius r from the knob's centre in the direction of degrees clockwise from twelve o'clock. */
juce::Colour pixelTowards (const juce::Image& image, float degrees, float r)
{
    const float a = juce::degreesToRadians (degrees);
    // The width gives the centre for both axes, so the image has to be square.
    const float c = static_cast<float> (image.getWidth()) * 0.5f;
    // Image y grows downwards, hence the minus before the cosine. In a 64-pixel image, 0 degrees
    // at radius 16 gives (32, 16), straight above the centre.
    return image.getPixelAt (static_cast<int> (c + r * std::sin (a)), static_cast<int> (c - r * std::cos (a)));
}

// The cases follow frame = value * 60 and pointer = value * 300 - 150 degrees, so one frame is a
// turn of 5 degrees. Value 0.5 gives frame 30, pointing straight up.
struct KnobFrameCase
{
    float value;
    int frame;
    float pointerDegrees;
};

class KnobRender : public ::testing::TestWithParam<KnobFrameCase>
{
};

TEST_P (KnobRender, ShowsTheFrameOfItsValueAndThePointerWhereItPoints)
{
    const auto& c = GetParam();
    auto parameter = floatParameter (c.value);
    FilmKnob knob (ControlKind::largeKnob, 300);
    knob.bindParameter (parameter.get());
    // Asserted, not just expected, because the radius of 16 used below only meets the pointer at
    // this size.
    ASSERT_EQ (knob.getWidth(), 64);
    EXPECT_EQ (knob.frameIndex(), c.frame);

    const auto image = render (knob);
    EXPECT_GT (luma (pixelTowards (image, c.pointerDegrees, 16.0f)), 0.7f) << "the pointer";
    EXPECT_LT (luma (pixelTowards (image, c.pointerDegrees + 90.0f, 16.0f)), 0.4f) << "the knob's face beside it";
}

INSTANTIATE_TEST_SUITE_P (Values, KnobRender, ::testing::Values (
    KnobFrameCase { 0.0f, 0, -150.0f },
    KnobFrameCase { 0.5f, 30, 0.0f },
    KnobFrameCase { 1.0f, 60, 150.0f }));

TEST (KnobRender, UnboundSelectorShowsTheFrameOfItsReadIndex)
{
    FilmKnob selector (ControlKind::selector, 150);
    selector.stepCount = 4;
    selector.readIndex = [] { return 2; };
    EXPECT_EQ (selector.getWidth(), 60);
    // Four steps over 150 degrees lie 50 apart from -75, so index 2 is at +25. At 5 degrees a
    // frame, that is 5 frames past the middle one, 30.
    EXPECT_EQ (selector.frameIndex(), 35) << "index 2 of 4 over 150 degrees is +25";
    EXPECT_GT (luma (pixelTowards (render (selector), 25.0f, 14.0f)), 0.7f);

    selector.readIndex = [] { return 7; };
    EXPECT_EQ (selector.frameIndex(), 45) << "indexes beyond the last show the last (+75)";
    selector.readIndex = nullptr;
    EXPECT_EQ (selector.frameIndex(), 15) << "no read callback shows index 0 (-75)";
}

struct TogglePictureCase
{
    int positions;
    int position;
    bool batUp, batDown;
};

class ToggleRender : public ::testing::TestWithParam<TogglePictureCase>
{
};

TEST_P (ToggleRender, DrawsTheBatWherePositionPutsIt)
{
    const auto& c = GetParam();
    Toggle toggle (c.positions, true);
    toggle.stepCount = c.positions;
    toggle.readIndex = [&c] { return c.position; };
    ASSERT_EQ (toggle.position(), c.position);

    const auto image = render (toggle);
    // The two samples lie 20 pixels above and below the nut's row, 28. In the middle position of a
    // three-way toggle neither may be bright.
    const bool up = luma (image.getPixelAt (28, 8)) > 0.5f;
    const bool down = luma (image.getPixelAt (28, 48)) > 0.5f;
    EXPECT_EQ (up, c.batUp);
    EXPECT_EQ (down, c.batDown);
    EXPECT_GT (luma (image.getPixelAt (14, 28)), 0.3f) << "the nut is always there";
}

INSTANTIATE_TEST_SUITE_P (Positions, ToggleRender, ::testing::Values (
    TogglePictureCase { 2, 0, true, false },
    TogglePictureCase { 2, 1, false, true },
    TogglePictureCase { 3, 0, true, false },
    TogglePictureCase { 3, 1, false, false },
    TogglePictureCase { 3, 2, false, true }));

TEST (ToggleRender, BoolParameterTrueShowsTheBatUp)
{
    juce::AudioParameterBool parameter (juce::ParameterID { "b", 1 }, "b", true);
    Toggle toggle (2, false);
    toggle.bindParameter (&parameter);
    // Position 0 is the upper one, so true maps to 0, not to 1.
    EXPECT_EQ (toggle.position(), 0);
    EXPECT_GT (luma (render (toggle).getPixelAt (28, 8)), 0.5f);
}

TEST (KeyRender, UpDownAndLitCapsOfTheAuditionKey)
{
    Key key ("key_aud", {}, palette::printInk);
    key.setBounds (0, 0, 112, 60);
    const auto up = render (key);

    key.setLit (true);
    const auto lit = render (key);

    // The key is still lit here, so this picture shows a lit key held down. It has to be taken
    // between press and release.
    synthetic_mouse::press (key, { 56, 30 });
    const auto down = render (key);
    synthetic_mouse::release (key, { 56, 30 }, { 56, 30 });

    const auto centreOf = [] (const juce::Image& image) { return image.getPixelAt (56, 26); };
    // An ivory has red only a little above blue: paintAuditionKey's unlit gradient runs from 228
    // against 202 to 203 against 170, a gap of 26 to 33.
    EXPECT_LT (std::abs (centreOf (up).getRed() - centreOf (up).getBlue()), 45) << "ivory";
    EXPECT_GT (centreOf (lit).getRed() - centreOf (lit).getBlue(), 100) << "backlit orange";
    EXPECT_LT (luma (centreOf (down)), luma (centreOf (up)) - 0.05f) << "a pressed cap sits lower, in shade";

    // The cap sinks: just under its upper edge the released cap shows, the pressed one the hole it sank into.
    EXPECT_GT (luma (up.getPixelAt (56, 8)), 0.6f);
    // In paintAuditionKey the released cap starts at image row 16 and the pressed one at row 18.
    // At two image pixels to one here, row 8 covers rows 16 and 17, which the pressed cap has
    // left.
    EXPECT_LT (luma (down.getPixelAt (56, 8)), 0.3f);

    // The glow spills into the shadow margin around a lit cap only.
    EXPECT_GT (lit.getPixelAt (56, 5).getAlpha(), up.getPixelAt (56, 5).getAlpha() + 40);
}

// A small key has no lit image: lit, as a latched SONG key is, it stays down, as while pressed.
TEST (KeyRender, SmallKeyHasNoLitImageSoLitShowsItDown)
{
    Key key ("key_small", "SONG", palette::cream);
    key.setBounds (0, 0, 76, 42);
    EXPECT_FALSE (key.hasLitImage());
    const auto up = render (key);
    key.setLit (true);
    const auto lit = render (key);
    // Unlit again before the press, so that the second picture gets its look from the mouse alone.
    key.setLit (false);
    synthetic_mouse::press (key, { 38, 21 });
    const auto down = render (key);
    const juce::Image::BitmapData a (up, juce::Image::BitmapData::readOnly), b (lit, juce::Image::BitmapData::readOnly), c (down, juce::Image::BitmapData::readOnly);
    const auto bytes = static_cast<size_t> (a.lineStride * a.height);
    // Lit must differ from up, or the equality below would also hold for a key that ignored both
    // states.
    EXPECT_NE (std::memcmp (a.data, b.data, bytes), 0);
    EXPECT_EQ (std::memcmp (b.data, c.data, bytes), 0);
}

TEST (LampRender, LitImageShowsThroughAtTheLampsLevel)
{
    Lamp lamp;
    lamp.setCentre (100, 100);
    // The lamp is 36 pixels square, so its corner lies 18 before the centre: 100 - 18 = 82. The
    // same 18 is the lens's middle in the loop below.
    EXPECT_EQ (lamp.getBounds(), juce::Rectangle<int> (82, 82, 36, 36));

    // Starting below any possible brightness lets level 0 pass; each later level must then beat
    // the one before by more than 0.1.
    float previous = -1.0f;
    for (const float level : { 0.0f, 0.5f, 1.0f })
    {
        lamp.setLevel (level);
        const auto lens = render (lamp).getPixelAt (18, 18);
        EXPECT_GT (luma (lens), previous + 0.1f) << "level " << level;
        previous = luma (lens);
    }
}

TEST (LcdRender, TooLongATextEndsInAnEllipsis)
{
    LcdText text;
    text.setBounds (0, 0, 90, 22);
    text.setText ("WWWWWWWWWWWWWWWWWWWW", palette::lcdInk);
    const auto image = render (text);

    // The right-most inked column is an ellipsis: ink on the baseline, none at mid-height.
    int lastInk = -1;
    // Columns are scanned from left to right, so the last assignment leaves the right-most inked
    // one, or -1 if there is no ink.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 100)
                lastInk = x;

    // This also keeps the three columns read below inside the image.
    ASSERT_GT (lastInk, 40);
    EXPECT_LE (lastInk, 90 - 7) << "the text stays inside its margins";
    // Letters as tall as W would put ink in rows 7 to 10 as well; the dots of an ellipsis touch
    // only rows 13 to 16.
    int midHeight = 0, nearBaseline = 0;
    for (int x = lastInk - 2; x <= lastInk; ++x)
    {
        for (int y = 7; y <= 10; ++y)
            midHeight += image.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;
        for (int y = 13; y <= 16; ++y)
            nearBaseline += image.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;
    }
    EXPECT_EQ (midHeight, 0);
    EXPECT_GT (nearBaseline, 0);
}

/** Text lines in a column: runs of rows that hold ink. */
int inkedLines (const juce::Image& image, int left, int right)
{
    int lines = 0;
    bool inLine = false;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        bool ink = false;
        for (int x = left; x < right && ! ink; ++x)
            ink = image.getPixelAt (x, y).getAlpha() > 120;

        // Only the step from a blank row to an inked one counts, so rows blank, ink, ink, blank,
        // ink make two lines. Lines without a blank row between them would count as one.
        lines += (ink && ! inLine) ? 1 : 0;
        inLine = ink;
    }

    return lines;
}

TEST (HelpRender, BodyIsCutAtThreeLinesHoweverTallTheWindow)
{
    HelpWindow help;
    help.setBounds (0, 0, 400, 160);
    juce::String body;
    for (int i = 0; i < 40; ++i)
        body << "Words that need many lines. ";
    help.setText ("SENSITIVITY", "50", body);
    // The body is 40 times 28 characters, far more than three lines hold. Columns 140 to 390 take
    // in the body and have to stay free of separate lines from the title and value.
    EXPECT_EQ (inkedLines (render (help), 140, 390), 3);

    help.setText ("SENSITIVITY", "50", "One short line.");
    EXPECT_EQ (inkedLines (render (help), 140, 390), 1);
}
} // namespace

/*
 * Drives the editor and its panel with synthetic mouse events and direct calls, then checks what
 * reached the processor, the registry's slots and the panel's own displays. One fixture sets up an
 * analyzer with three taps, the other a single tap; the remaining tests build what they need
 * themselves. Changes made on the processor's side are followed by a call to refresh() before the
 * panel's faces, rows, lamps and readouts are checked. Trims travel the other way as requests: a
 * strip writes pendingTrim in the slot of the track it shows.
 */
#include "plugin/ProcessorTestSupport.h"
#include "tools/harness/DemoSession.h"
#include "ui/FaceplateLegends.h"
#include "ui/HelpTexts.h"
#include "ui/TessaloomEditor.h"

#include "tools/harness/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <set>

namespace mouse = synthetic_mouse;
using tsl::ui::TessaloomEditor;

namespace
{
struct ScaleCase
{
    // w and h are the face at full size, displayW and displayH the area it has to fit into.
    float w, h, displayW, displayH, scale;
};

class EditorScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P (EditorScale, FitsTheDisplaysWorkingAreaBetween60And100Percent)
{
    const auto& c = GetParam();
    EXPECT_NEAR (TessaloomEditor::scaleFor (c.w, c.h, c.displayW, c.displayH), c.scale, 1e-6f);
}

// A face of 1280 by 800 would just fit into 1300 by 850, yet 0.95 is expected, so some room is
// kept free. At 700 wide a full fit would need 700 / 1280 = 0.55, and the lower limit of 0.6 holds
// instead. The last two cases have room to spare and stop at 1.
INSTANTIATE_TEST_SUITE_P (Cases, EditorScale, ::testing::Values (
    ScaleCase { 1280, 800, 1300, 850, 0.95f },
    ScaleCase { 1280, 800, 700, 500, 0.6f },
    ScaleCase { 560, 250, 1300, 850, 1.0f },
    ScaleCase { 1280, 800, 3840, 2160, 1.0f }));

/** An analyzer with its editor open and taps in the registry's first slots. */
class AnalyzerPanel : public ::testing::Test
{
protected:
    // The role is switched before the taps are made, because a new processor starts out as a tap.
    // The editor comes after them, and the refresh then fills the rows.
    AnalyzerPanel()
    {
        switchRole (analyzer, true);
        for (auto& tap : taps)
            tap = std::make_unique<TessaloomProcessor>();
        editor = std::make_unique<TessaloomEditor> (analyzer);
        panel().refresh();
    }

    tsl::ui::Panel& panel() { return editor->getPanel(); }

    std::vector<uint64_t> ticked() const { return tickedInOrder (analyzer); }

    // Members are destroyed in reverse order, so the editor goes before the taps and before the
    // analyzer it was built on. Keep the editor last.
    TessaloomProcessor analyzer;
    // Held by pointer so that a test can remove one tap and bring in another while the editor
    // stays open.
    std::array<std::unique_ptr<TessaloomProcessor>, 3> taps;
    std::unique_ptr<TessaloomEditor> editor;
};

TEST_F (AnalyzerPanel, ShowsTheAnalyzerFaceWithATrackRowPerTap)
{
    EXPECT_TRUE (panel().isAnalyzerFace());
    EXPECT_EQ (panel().getWidth(), 1280);
    EXPECT_TRUE (panel().getScreen().isVisible());
    EXPECT_FALSE (panel().getTapName().isVisible());

    for (int row = 0; row < 3; ++row)
        EXPECT_EQ (panel().getTrackStrip (row).getSlot(), taps[static_cast<size_t> (row)]->getSlotIndex());

    // Three taps leave the fourth row without a track: its slot is -1 and its key falls back to
    // slate.
    EXPECT_EQ (panel().getTrackStrip (3).getSlot(), -1);
    EXPECT_EQ (panel().getTrackKey (3).getImageBase(), "trackkey_slate");
    EXPECT_EQ (panel().getHelp().getTitle(), "TESSALOOM");
}

TEST_F (AnalyzerPanel, ATrimDragStaysWithItsTrackWhenTheRowsMove)
{
    // The first tap leaves; its row goes to the second.
    const int freed = taps[0]->getSlotIndex();
    taps[0].reset();
    panel().refresh();
    auto& strip = panel().getTrackStrip (0);
    const int draggedSlot = taps[1]->getSlotIndex();
    ASSERT_EQ (strip.getSlot(), draggedSlot);
    // The slot's pending trim starts as NaN here, so that any request shows up as a number.
    auto& dragged = analyzer.getRegistry().slot (draggedSlot).pendingTrim;
    dragged = std::numeric_limits<float>::quiet_NaN();

    // The drag goes 20 pixels up from the press at 200. At 0.1 dB a pixel, from a trim of 0, that
    // requests +2.0.
    mouse::press (strip, { 40, 200 });
    strip.mouseDrag (mouse::event (strip, { 40, 180 }, { 40, 200 }, mouse::held(), 1, true));
    EXPECT_FLOAT_EQ (dragged.load(), 2.0f);

    // A new tap claims the freed, lower slot mid-drag, and takes the row.
    taps[0] = std::make_unique<TessaloomProcessor>();
    // The rest depends on the slot being reused: only a lower slot than the dragged track's pushes
    // that track out of the first row.
    ASSERT_EQ (taps[0]->getSlotIndex(), freed);
    auto& newcomer = analyzer.getRegistry().slot (freed).pendingTrim;
    newcomer = std::numeric_limits<float>::quiet_NaN();
    panel().refresh();
    ASSERT_EQ (strip.getSlot(), freed);

    // The pointer is now 50 pixels above the press, which would request 5.0 if the drag still
    // counted. While the strip shows another slot it writes to neither track, so 2.0 stays.
    strip.mouseDrag (mouse::event (strip, { 40, 150 }, { 40, 200 }, mouse::held(), 1, true));
    mouse::release (strip, { 40, 150 }, { 40, 200 });
    EXPECT_TRUE (std::isnan (newcomer.load())) << "the newcomer's trim is not touched";
    EXPECT_FLOAT_EQ (dragged.load(), 2.0f) << "the dragged track keeps the last request made for it";
    EXPECT_FALSE (strip.isDragging());
}

TEST_F (AnalyzerPanel, TrackKeysTickInOrderAndNoneUnticksThem)
{
    // Row 1 is clicked before row 0, so that the order of ticking can be told from the order of
    // the rows.
    mouse::click (panel().getTrackKey (1), { 20, 20 });
    mouse::click (panel().getTrackKey (0), { 20, 20 });
    EXPECT_EQ (ticked(), (std::vector<uint64_t> { taps[1]->getUid(), taps[0]->getUid() }));

    panel().refresh();
    EXPECT_TRUE (panel().getTrackKey (0).isLit());
    EXPECT_FALSE (panel().getTrackKey (2).isLit());

    // A second click on a ticked key unticks that track alone and leaves the other in place.
    mouse::click (panel().getTrackKey (1), { 20, 20 });
    EXPECT_EQ (ticked(), (std::vector<uint64_t> { taps[0]->getUid() }));

    mouse::click (panel().getKey ("none"), { 38, 21 });
    EXPECT_TRUE (ticked().empty());
}

TEST_F (AnalyzerPanel, StripDragsRequestTrimsFromTheTap)
{
    const int slot = taps[0]->getSlotIndex();
    auto& pending = analyzer.getRegistry().slot (slot).pendingTrim;
    // Gives the drags a starting point other than zero. The strip reads it at the refresh below.
    analyzer.getRegistry().slot (slot).trimDb = -3.0f;
    panel().refresh();
    auto& strip = panel().getTrackStrip (0);

    struct Case
    {
        float up;
        juce::ModifierKeys mods;
        float requested;
    };

    // Each drag starts again from -3, not from the last request. 30 pixels at 0.1 dB give 0; with
    // shift a pixel is worth 0.02 dB, so -3 + 0.6 = -2.4. 500 pixels would reach 47 and stop at
    // the limit of 12.
    for (const auto& c : { Case { 30, {}, 0.0f }, Case { 30, juce::ModifierKeys::shiftModifier, -2.4f }, Case { 500, {}, 12.0f } })
    {
        mouse::drag (strip, { 40, 200 }, { 40, 200 - c.up }, c.mods);
        EXPECT_FLOAT_EQ (pending.load(), c.requested) << c.up;
    }

    // The last drag left 12 behind; clearing it lets the click below show that it writes nothing.
    pending = std::numeric_limits<float>::quiet_NaN();
    mouse::click (strip, { 40, 10 });
    EXPECT_TRUE (std::isnan (pending.load())) << "a click without a drag requests nothing";
    strip.mouseDoubleClick (mouse::event (strip, { 40, 10 }, { 40, 10 }, {}, 2));
    EXPECT_FLOAT_EQ (pending.load(), 0.0f);
}

TEST_F (AnalyzerPanel, AuditionKeyIsMomentaryLatchesWithShiftAndStopsWithTheEditor)
{
    auto& key = panel().getKey ("aud");

    mouse::press (key, { 56, 30 });
    EXPECT_TRUE (analyzer.isAuditionHeld());
    mouse::release (key, { 56, 30 }, { 56, 30 });
    EXPECT_FALSE (analyzer.isAuditionHeld());

    // The click includes the release, so an audition still held afterwards can only come from the
    // latch.
    mouse::click (key, { 56, 30 }, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (analyzer.isAuditionHeld());
    panel().refresh();
    EXPECT_TRUE (key.isLit());
    EXPECT_EQ (panel().getAuditionLamp().getLevel(), 1.0f);
    EXPECT_EQ (panel().getBandReadout().getColour(), tsl::ui::palette::glowOrange);
    EXPECT_EQ (panel().getBandReadout().getText(), "Full range");

    mouse::click (key, { 56, 30 });
    EXPECT_FALSE (analyzer.isAuditionHeld()) << "a plain click releases the latch";

    // A role switch ends the latch behind the panel's back; the next press holds at once.
    mouse::click (key, { 56, 30 }, juce::ModifierKeys::shiftModifier);
    switchRole (analyzer, false);
    switchRole (analyzer, true);
    // Here the panel has to learn that its latch is over. If it still believed in it, the next
    // press would be spent on releasing the latch and not on holding.
    panel().refresh();
    ASSERT_FALSE (analyzer.isAuditionHeld());
    mouse::press (key, { 56, 30 });
    EXPECT_TRUE (analyzer.isAuditionHeld()) << "one press after a role switch holds";
    mouse::release (key, { 56, 30 }, { 56, 30 });
    EXPECT_FALSE (analyzer.isAuditionHeld());

    mouse::click (key, { 56, 30 }, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (panel().isAuditionLatched());
    // Destroys the panel along with the editor, so key must not be used from here on; only the
    // analyzer is asked.
    editor.reset();
    EXPECT_FALSE (analyzer.isAuditionHeld()) << "closing the editor ends a latched audition";
}

TEST_F (AnalyzerPanel, ResetAsksTheAnalysisToForget)
{
    ASSERT_FALSE (analyzer.isResetRequested());
    // A press without a release is enough: the key acts on the way down.
    mouse::press (panel().getKey ("reset"), { 38, 21 });
    EXPECT_TRUE (analyzer.isResetRequested());
}

TEST_F (AnalyzerPanel, PrecisionSelectorAppliesPresetsAndSaysCustomWhenTheyNoLongerMatch)
{
    // getControl hands out a general component; the cast is needed for frameIndex() and gives null
    // if the control is of another kind.
    auto* selector = dynamic_cast<tsl::ui::FilmKnob*> (panel().getControl ("precision"));
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->frameIndex(), 25) << "STANDARD, the default";

    // 36 pixels upwards take the selector from STANDARD to preset 3, and the help names the new
    // preset without a refresh.
    mouse::drag (*selector, { 30, 100 }, { 30, 64 });
    EXPECT_EQ (analyzer.currentPrecision(), 3);
    EXPECT_EQ (panel().getHelp().getSubtitle(), "MAXIMUM");

    // One parameter changed on its own breaks the match with the preset, which currentPrecision()
    // reports as -1. That value has no position on the dial, so the knob keeps frame 45 and only
    // the help says CUSTOM.
    analyzer.setParamPlain ("window", 0.0f);
    EXPECT_EQ (analyzer.currentPrecision(), -1);
    mouse::enter (*selector);
    EXPECT_EQ (panel().getHelp().getTitle(), "PRECISION");
    EXPECT_EQ (panel().getHelp().getSubtitle(), "CUSTOM");
    EXPECT_EQ (selector->frameIndex(), 45) << "it stays where it was last";

    mouse::exit (*selector);
    EXPECT_EQ (panel().getHelp().getTitle(), "TESSALOOM");
}

TEST_F (AnalyzerPanel, EveryPartShowsItsHelpUnderTheMouseAndWithTheFocusAndTheDefaultWhenLeft)
{
    struct Part
    {
        // A reference, so the events below go to the panel's own parts.
        juce::Component& component;
        // The subtitle is empty for parts without a value to show. helpKey is the key under which
        // the body text is looked up.
        juce::String title, subtitle, helpKey;
    };

    const std::vector<Part> parts {
        { panel().getKey ("reset"), "RESET", "", "reset" },
        { panel().getKey ("aud"), "AUDITION", "", "aud" },
        { panel().getTrackKey (0), "TRACK", "", "trackKey" },
        { panel().getTrackStrip (2), "TRIM", "", "strip" },
        { *panel().getControl ("sens"), "SENSITIVITY", "50 %", "sens" },
    };

    for (const auto& part : parts)
    {
        for (const bool byFocus : { false, true })
        {
            SCOPED_TRACE (part.title + (byFocus ? " by focus" : " by mouse"));
            // The focus handlers are called directly, so the editor needs no real keyboard focus
            // and need not be on screen.
            byFocus ? part.component.focusGained (juce::Component::focusChangedByTabKey) : mouse::enter (part.component);
            EXPECT_EQ (panel().getHelp().getTitle(), part.title);
            EXPECT_EQ (panel().getHelp().getSubtitle(), part.subtitle);
            EXPECT_EQ (panel().getHelp().getBody(), tsl::ui::helpTextFor (part.helpKey));

            // Each pass must leave the part the way it was entered, or the default title would not
            // be back for the check below and for the next pass.
            if (byFocus)
                part.component.focusLost (juce::Component::focusChangedByTabKey);
            else
                mouse::exit (part.component);

            EXPECT_EQ (panel().getHelp().getTitle(), "TESSALOOM");
        }
    }
}

TEST_F (AnalyzerPanel, AChoiceMadeWithThePointerElsewhereLeavesTheDefaultHelp)
{
    for (const auto* key : { "integ", "res", "rate", "bands", "window", "channel", "link" })
    {
        SCOPED_TRACE (key);
        auto& window = *panel().getChoiceWindow (key);
        mouse::enter (window);
        EXPECT_EQ (panel().getHelp().getTitle(), window.label);

        // The list opens; the pointer moves into it, then picks the second choice away from the window.
        mouse::exit (window);
        // The argument counts the list's items from 1, with 0 for a list closed without a choice.
        // Item 2 is therefore step 1.
        window.choiceMade (2);
        EXPECT_EQ (window.stepIndex(), 1);
        EXPECT_EQ (panel().getHelp().getTitle(), "TESSALOOM");

        mouse::enter (window);
        mouse::exit (window);
        window.choiceMade (0);
        EXPECT_EQ (panel().getHelp().getTitle(), "TESSALOOM") << "a dismissed list as well";
        // Item 1 is step 0, so each window is left on its first choice before the next key's turn.
        window.choiceMade (1);
    }
}

TEST_F (AnalyzerPanel, FaceFollowsTheRoleWithinOneRefresh)
{
    // Role 0 is the tap and 1 the analyzer. Setting the parameter does not go through the panel,
    // which finds out at its refresh.
    analyzer.setParamPlain ("role", 0.0f);
    panel().refresh();
    EXPECT_FALSE (panel().isAnalyzerFace());
    EXPECT_EQ (editor->getWidth(), 560);
    EXPECT_EQ (editor->getHeight(), 250);
    EXPECT_TRUE (panel().getTapName().isVisible());
    EXPECT_FALSE (panel().getScreen().isVisible());

    // The tap face's ROLE switch turns it back.
    mouse::click (*panel().getControl ("roleT"), { 28, 28 });
    panel().refresh();
    EXPECT_TRUE (panel().isAnalyzerFace());
    EXPECT_EQ (panel().getWidth(), 1280);
}

/** A tap with its editor open. */
class TapPanel : public ::testing::Test
{
protected:
    TapPanel() : editor (tap) { panel().refresh(); }

    tsl::ui::Panel& panel() { return editor.getPanel(); }

    // Declared before the editor, which is built on it and so has to be destroyed first.
    TessaloomProcessor tap;
    TessaloomEditor editor;
};

TEST_F (TapPanel, TrimHelpShowsItsValueInDecibels)
{
    EXPECT_FALSE (panel().isAnalyzerFace());
    mouse::enter (*panel().getControl ("trim"));
    EXPECT_EQ (panel().getHelp().getTitle(), "TRIM");
    EXPECT_EQ (panel().getHelp().getSubtitle(), "0.0 dB");
    EXPECT_EQ (panel().getHelp().getBody(), tsl::ui::helpTextFor ("trim"));
    EXPECT_EQ (panel().getTrimReadout().getText(), "0.0 dB");

    // Zero is shown without a sign, as checked above; a positive trim gets a plus.
    tap.setParamPlain ("trim", 0.1f);
    panel().refresh();
    EXPECT_EQ (panel().getTrimReadout().getText(), "+0.1 dB");
}

TEST_F (TapPanel, NameEditorCommitsCutsAndEscapes)
{
    // Read before the first edit, while the name is still the automatic one, to compare with after
    // the name is emptied.
    const auto automatic = tap.getTrackName();
    panel().startNameEdit();
    auto& field = panel().getNameEditor();
    EXPECT_TRUE (field.isVisible());
    // The text has 29 characters, of which the first 24 are kept, ending in "thirty ch". No change
    // message is sent, so the commit alone has to carry the name over.
    field.setText ("A name that is thirty chars!!", juce::dontSendNotification);
    panel().commitNameEdit();
    EXPECT_FALSE (field.isVisible());
    EXPECT_EQ (tap.getTrackName(), juce::String ("A name that is thirty chars!!").substring (0, 24));

    panel().startNameEdit();
    field.setText ("Never mind", juce::dontSendNotification);
    panel().cancelNameEdit();
    // The length is enough to tell the two apart: "Never mind" has 10 characters, the name kept
    // from before 24.
    EXPECT_EQ (tap.getTrackName().length(), 24) << "escape keeps the old name";

    panel().startNameEdit();
    // Spaces alone count as an empty name.
    field.setText ("   ", juce::dontSendNotification);
    panel().commitNameEdit();
    EXPECT_EQ (tap.getTrackName(), automatic) << "an empty name falls back to the automatic one";
    panel().refresh();
    EXPECT_EQ (panel().getTapName().getText(), automatic);
}

TEST_F (TapPanel, ColourKeyStepsThroughEightColoursAndShiftGoesBack)
{
    auto& key = panel().getColourKey();
    tap.setColour (0);

    // The eighth click wraps round to colour 0, from where the shift click below has to wrap the
    // other way, to 7.
    for (int i = 1; i <= 8; ++i)
    {
        mouse::click (key, { 20, 20 });
        EXPECT_EQ (tap.getColourIndex(), i % 8) << "click " << i;
    }

    mouse::click (key, { 20, 20 }, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (tap.getColourIndex(), 7);
    panel().refresh();
    // Colour 7 is slate, the same image that an analyzer's row without a track shows.
    EXPECT_EQ (key.getImageBase(), "trackkey_slate");
    EXPECT_TRUE (key.isLit());
}

TEST (PanelWithAnalysis, WorstTicksTheClashingPairLowerSlotFirst)
{
    DemoSession session (8.0);
    session.play (8.0);
    TessaloomEditor editor (session.getAnalyzer());
    auto& panel = editor.getPanel();
    panel.refresh();

    // The demo's worst clash is the bass under the kick.
    const auto uidOf = [&session] (const juce::String& name)
    {
        for (int t = 0; t < 4; ++t)
            if (session.getTap (t).getTrackName() == name)
                return session.getTap (t).getUid();
        // The type is spelled out because both returns of the lambda must have the same one. 0
        // stands for a name not found, which the assertions below turn into a failure.
        return uint64_t { 0 };
    };
    const auto kick = uidOf ("Kick"), bass = uidOf ("Bass");
    ASSERT_NE (kick, 0u);
    ASSERT_NE (bass, 0u);
    mouse::press (panel.getKey ("worst"), { 38, 21 });

    const auto ticked = tickedInOrder (session.getAnalyzer());
    ASSERT_EQ (ticked.size(), 2u);
    const auto a = ticked[0], b = ticked[1];
    // Compared as sets, so this checks only which two tracks were ticked; their order is checked
    // through the slots below.
    EXPECT_EQ (std::set<uint64_t> ({ a, b }), std::set<uint64_t> ({ kick, bass }));

    // The track in the lower slot becomes A, the focus track.
    const auto slotOf = [&] (uint64_t uid)
    {
        for (int s = 0; s < TapRegistry::kNumSlots; ++s)
            if (session.getAnalyzer().getRegistry().slot (s).ownerUid.load() == uid)
                return s;
        // No slot belongs to this uid.
        return -1;
    };
    // Without this check a missing track would pass the next line, as -1 is below every slot. With
    // it, the strict comparison also proves that b has a slot.
    EXPECT_GE (slotOf (a), 0);
    EXPECT_LT (slotOf (a), slotOf (b));
    EXPECT_FALSE (panel.getScreen().state().bandSelected);
}
} // namespace

namespace
{
TEST (FaceplateLegends, FrameLinesStopBesideTheirTitlesAndLegendsSitWherePrinted)
{
    // Keeps the shared look and feel alive while the overlays are drawn.
    const juce::SharedResourcePointer<tsl::ui::PanelLookAndFeel> look;
    const auto overlay = tsl::ui::generateLegendOverlay (tsl::ui::layout::Face::analyzer);
    ASSERT_EQ (overlay.getWidth(), 2560);
    // Takes positions in the face's own units and doubles them, as the overlay is drawn at twice
    // the face's size. (979, 70.5) reads pixel (1958, 141).
    const auto alphaAt = [&] (float x, float y) { return overlay.getPixelAt (juce::roundToInt (x * 2.0f), juce::roundToInt (y * 2.0f)).getAlpha(); };

    // The TRACKS frame's top edge runs at y = 70.5; its title box starts at x = 984.5.
    EXPECT_GT (alphaAt (979.0f, 70.5f), 40) << "the line left of the title";
    EXPECT_EQ (alphaAt (986.0f, 70.5f), 0) << "the gap before the title";
    EXPECT_GT (alphaAt (1200.0f, 70.5f), 40) << "the line right of the title";
    EXPECT_GT (alphaAt (1259.5f, 300.0f), 40) << "the frame's right side";

    // The rust rule under the name, and nothing printed over the screen's window.
    EXPECT_EQ (overlay.getPixelAt (400, 127).getRed(), tsl::ui::palette::rust.getRed());
    EXPECT_EQ (alphaAt (300.0f, 300.0f), 0);

    const auto tap = tsl::ui::generateLegendOverlay (tsl::ui::layout::Face::tap);
    // Twice the tap face's 560 by 250.
    EXPECT_EQ (tap.getWidth(), 1120);
    EXPECT_EQ (tap.getHeight(), 500);
}

TEST (PanelFaces, LoadingAnAnalyzerStateTurnsTheTapFaceWithinOneRefresh)
{
    TessaloomProcessor source;
    source.setParamPlain ("role", 1.0f);
    juce::MemoryBlock state;
    // The role is set before the state is taken, so the saved block carries it to the other
    // processor.
    source.getStateInformation (state);

    TessaloomProcessor tap;
    TessaloomEditor editor (tap);
    ASSERT_FALSE (editor.getPanel().isAnalyzerFace());
    // Kept for comparison after the turn. Even at the smallest scale of 0.6 the analyzer face is
    // 768 wide, more than the tap face's full 560.
    const auto tapWidth = editor.getWidth();
    // Changes the role underneath an open editor, as a host does when it loads a session; the face
    // follows at the refresh.
    tap.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    editor.getPanel().refresh();
    EXPECT_TRUE (editor.getPanel().isAnalyzerFace());

    // The window takes the analyzer face's shape at whatever scale the display gives it.
    EXPECT_GT (editor.getWidth(), tapWidth);
    // Checks the proportion and not the size. At a scale of 0.95 the window is 1216 by 760, and
    // 1216 * 800 / 760 = 1280. The tolerance of 2 allows for sides rounded to whole pixels.
    EXPECT_NEAR (editor.getWidth() * 800.0 / editor.getHeight(), 1280.0, 2.0);
    // The panel keeps its full size at any scale; only the editor around it shrinks.
    EXPECT_EQ (editor.getPanel().getWidth(), 1280);
    EXPECT_EQ (editor.getPanel().getHeight(), 800);
}
} // namespace

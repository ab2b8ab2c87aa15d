/*
 * Drives a real screen with crafted snapshots and synthetic mouse events, then checks its layout,
 * its texts, what a gesture selects and what reaches the processor. A typical test fills the
 * snapshot and track table, calls refresh() so that the screen takes them in and paints, performs
 * a gesture, and reads back screen.state(), audition() and tickedList(). The order matters: a
 * later change to the snapshot or the tracks reaches the screen with the next update. The text and
 * gesture tables run each case on a fixture of its own, so no selection, tick or hold passes from
 * one case to the next. Tests that draw off the thread also separate a frame being ready from its
 * being on the display.
 */
#include "ScreenFixture.h"
#include "tools/harness/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace mouse = synthetic_mouse;

namespace
{
// The graph's left edge and width in pixels, repeated here so that expected positions do not come
// from the screen under test. They must equal the x and width of area.graph, which the first
// geometry test pins to 46 and 604.
constexpr float kGraphLeft = 46.0f, kGraphWidth = 604.0f;

// Log axis of ten octaves, 20 to 20480 Hz, so an octave is 60.4 px wide. For 640 Hz, log2 (32) =
// 5, which gives 46 + 604 * 5 / 10 = 348. There is no clamp: below 20 Hz the result falls left of
// the graph.
float xAt (float hz)
{
    return kGraphLeft + kGraphWidth * std::log2 (hz / 20.0f) / 10.0f;
}

/** The frequency under x, by the axis's own formula. */
float f0 (float x)
{
    // The clamp holds positions beyond the graph to its edges: x = 900 gives 1 and so 20480 Hz, x
    // = 30 gives 0 and so 20 Hz. Without it the expected edge of a drag that leaves the graph
    // would run past the axis.
    return 20.0f * std::exp2 (10.0f * juce::jlimit (0.0f, 1.0f, (x - kGraphLeft) / kGraphWidth));
}

// Pins the layout at the fixture's size of 904 by 476. No refresh() is needed, as setSize() in the
// fixture's constructor has already laid the areas out. Gesture tests with fixed coordinates rely
// on these rectangles, so a layout change means revisiting them too.
TEST (ScreenGeometry, AreasAndAxesOnThePanel)
{
    ScreenFixture f;
    const auto& a = f.screen.state().area;
    EXPECT_EQ (a.graph, juce::Rectangle<float> (46, 36, 604, 356));
    EXPECT_EQ (a.heatStrip, juce::Rectangle<float> (46, 396, 604, 7));
    EXPECT_EQ (a.pairsPanel, juce::Rectangle<float> (666, 32, 226, 434));
    EXPECT_EQ (a.matrix, juce::Rectangle<float> (666, 48, 150, 150));
    EXPECT_EQ (a.flagged, juce::Rectangle<float> (666, 238, 226, 228));
    EXPECT_EQ (a.hint, juce::Rectangle<float> (14, 432, 636, 36));

    EXPECT_FLOAT_EQ (f.screen.state().frequencyToX (20.0f), 46.0f);
    EXPECT_FLOAT_EQ (f.screen.state().frequencyToX (20480.0f), 650.0f);
    EXPECT_FLOAT_EQ (f.screen.state().frequencyToX (640.0f), 46.0f + 302.0f);
    EXPECT_FLOAT_EQ (f.screen.state().frequencyToX (5.0f), 46.0f) << "below 20 Hz: the left edge";
    EXPECT_NEAR (f.screen.state().xToFrequency (f.screen.state().frequencyToX (1234.0f)), 1234.0f, 0.01f);
    // x = 2000 is far right of the graph, so the inverse must stop at the axis's top end rather
    // than extrapolate.
    EXPECT_FLOAT_EQ (f.screen.state().xToFrequency (2000.0f), 20480.0f);
    // Levels run from 0 dB at the top edge to minus the display range at the bottom. These values
    // hold for a range of 72 dB: -36 is half of it, so y = 36 + 356 / 2 = 214. Levels above 0 stay
    // at the top, and -200 stays at the bottom, 36 + 356 = 392.
    EXPECT_FLOAT_EQ (f.screen.state().levelToY (0.0f), 36.0f);
    EXPECT_FLOAT_EQ (f.screen.state().levelToY (6.0f), 36.0f);
    EXPECT_FLOAT_EQ (f.screen.state().levelToY (-36.0f), 36.0f + 178.0f);
    EXPECT_FLOAT_EQ (f.screen.state().levelToY (-200.0f), 392.0f);
}

TEST (ScreenGeometry, LevelRangeFollowsTheDisplayRangeParameter)
{
    ScreenFixture f;
    // The parameter takes the index of a choice, not decibels. Index 1 gives the 72 dB on which
    // the level checks in the test above depend.
    for (const auto& [index, range] : { std::pair<int, float> { 0, 48.0f }, { 1, 72.0f }, { 2, 96.0f } })
    {
        f.processor.setParamPlain ("drange", static_cast<float> (index));
        f.refresh();
        EXPECT_EQ (f.screen.state().dbRange, range);
    }
}

//==============================================================================
struct TextCase
{
    // Names the case for whoever reads the table.
    const char* what;
    // Runs before the test's own refresh(), so it may just edit the snapshot. A case that needs a
    // selection has to refresh by itself first.
    std::function<void (ScreenFixture&)> arrange;
    const char* status;
    // Empty when the graph has something to show and no message box is expected.
    const char* messageTitle;
    const char* hint;
    // True in the cases where the hint gives advice on a flag that is still listed. It is false
    // for the idle hint and once the selected flag has gone.
    bool hintBright;
    // Chosen from the ticks and the focus mode, not from the list's length, so cases that do list
    // a flag still expect a text here. With fewer than two ticks it asks for two tracks, unless
    // focus is on.
    const char* flaggedEmpty;
    // Empty unless AUDITION is held.
    const char* badge;
};

class ScreenTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (ScreenTexts, ChosenFromTheSnapshotAndTheSelection)
{
    ScreenFixture f;
    GetParam().arrange (f);
    // Brings in whatever arrange changed last. In the case whose flag has gone, this is the first
    // update without the flag, while the selection made earlier is still in place.
    f.refresh();
    EXPECT_EQ (f.screen.state().statusText(), GetParam().status);
    EXPECT_EQ (f.screen.state().messageBox().first, GetParam().messageTitle);
    EXPECT_EQ (f.screen.state().hintText().first, GetParam().hint);
    EXPECT_EQ (f.screen.state().hintText().second, GetParam().hintBright);
    EXPECT_EQ (f.screen.state().flaggedEmptyText(), GetParam().flaggedEmpty);
    EXPECT_EQ (f.screen.state().badgeText(), GetParam().badge);
    // Ends the hold that the two auditioning cases take, before the fixture and its processor are
    // destroyed.
    f.processor.setAuditionHeld (false);
}

const char* const idleHint = "Click a flag to solo its band, or drag across the graph to choose one. Hold AUDITION to hear only the ticked tracks.";

// The status names tracks in ticked order, not slot order: ticking { 3, 0 } gives "T3  /  T0". The
// 90% in the hints is the fixture's coverage of 0.9. Band texts give whole Hz below 1 kHz and one
// decimal in kHz above, so 800 and 1240 Hz read "800 to 1.2 kHz". A masker of -1 stands for the
// other tracks together, which is why that hint tells the user how to find the one responsible
// instead of naming a track to cut.
INSTANTIATE_TEST_SUITE_P (Cases, ScreenTexts, ::testing::Values (
    TextCase { "nothing yet", [] (ScreenFixture&) {},
               "PAIRS    no tracks ticked", "No taps found", idleHint, false, "Tick two tracks to compare them.", "" },
    TextCase { "taps, none ticked", [] (ScreenFixture& f) { f.addTracks ({ 0, 3 }); },
               "PAIRS    no tracks ticked", "Tick tracks to compare", idleHint, false, "Tick two tracks to compare them.", "" },
    TextCase { "two ticked", [] (ScreenFixture& f) { f.addTracks ({ 0, 3 }); f.tick ({ 3, 0 }); },
               "PAIRS    T3  /  T0", "", idleHint, false, "Nothing flagged at this sensitivity.", "" },
    TextCase { "one ticked", [] (ScreenFixture& f) { f.addTracks ({ 0, 3 }); f.tick ({ 3 }); },
               "PAIRS    T3", "", idleHint, false, "Tick two tracks to compare them.", "" },
    TextCase { "focus without a track", [] (ScreenFixture& f) { f.addTracks ({ 0 }); f.snapshot->focusOn = true; },
               "FOCUS    tick a track", "Tick tracks to compare", idleHint, false, "Nothing flagged at this sensitivity.", "" },
    TextCase { "focus on a track", [] (ScreenFixture& f) { f.addTracks ({ 0, 4 }); f.tick ({ 4 }); f.snapshot->focusOn = true; f.snapshot->focusSlot = 4; },
               "FOCUS    T4 against everything else", "", idleHint, false, "Nothing flagged at this sensitivity.", "" },
    TextCase { "a flag selected", [] (ScreenFixture& f)
               {
                   f.addTracks ({ 0, 1 }); f.tick ({ 0, 1 });
                   // Overrides the peak the fixture derives, sqrt (250 * 315) or about 280.6 Hz,
                   // so that the hint's "around 280 Hz" does not hang on rounding.
                   f.addFlagged (0, 1, 250.0f, 315.0f, 3).peakHz = 280.0f;
                   f.refresh();
                   f.screen.selectFlagged (f.snapshot->flagged[0]);
               },
               "PAIRS    T0  /  T1", "", "T0 is covered by T1 90% of the time it plays in 250 to 315 Hz. Cut T1 around 280 Hz.", true,
               "Nothing flagged at this sensitivity.", "" },
    TextCase { "the selected flag has gone", [] (ScreenFixture& f)
               {
                   f.addTracks ({ 0, 1 }); f.tick ({ 0, 1 });
                   f.addFlagged (0, 1, 250.0f, 315.0f, 3);
                   f.refresh();
                   f.screen.selectFlagged (f.snapshot->flagged[0]);
                   // Removes the flag after it was selected. Doing so before selectFlagged() would
                   // leave no stale selection to describe.
                   f.snapshot->flaggedCount = 0;
               },
               "PAIRS    T0  /  T1", "", "The selected band is no longer flagged. Double-click the graph to clear it.", false,
               "Nothing flagged at this sensitivity.", "" },
    TextCase { "auditioning a band", [] (ScreenFixture& f)
               {
                   f.addTracks ({ 0, 1 }); f.tick ({ 0, 1 });
                   f.addFlagged (0, -1, 800.0f, 1240.0f, 2);
                   f.refresh();
                   f.screen.selectFlagged (f.snapshot->flagged[0]);
                   f.processor.setAuditionHeld (true);
               },
               "PAIRS    T0  /  T1", "",
               "T0 is covered by the other tracks 90% of the time it plays in 800 to 1.2 kHz. Tick the others one at a time, or press WORST, to find which track does it.",
               true,
               "Nothing flagged at this sensitivity.", "AUDITION   800 to 1.2 kHz" },
    TextCase { "auditioning full range", [] (ScreenFixture& f)
               {
                   f.addTracks ({ 0, 1 }); f.tick ({ 0, 1 });
                   f.processor.setParamPlain ("audBand", 0.0f);
                   f.processor.setAuditionHeld (true);
               },
               "PAIRS    T0  /  T1", "", idleHint, false, "Nothing flagged at this sensitivity.", "AUDITION   full range" }));

TEST (ScreenTexts, NoTapsFoundNamesTheLinkGroupAndTapsThatHaveGone)
{
    ScreenFixture f;
    f.processor.setParamPlain ("role", 1.0f);
    // Refreshes before reading, so each call also shows the screen the current tracks and link
    // group. The calls below are therefore steps in a sequence, not mere reads, and their order
    // counts.
    const auto message = [&f]
    {
        f.refresh();
        return f.screen.state().messageBox();
    };

    EXPECT_TRUE (message().second.contains ("With LINK at HOST, only taps in this host process")) << "HOST says when a group is needed";

    f.processor.setLinkGroup (LinkGroup::b);
    EXPECT_EQ (message().first, "No taps found");
    EXPECT_EQ (message().second, "LINK is at B, and no tap is set to B. Set LINK to B on every tap you want to compare, or set this analyzer's "
                                 "LINK to the letter its taps use. A tap at HOST is seen only by an analyzer at HOST in the same host "
                                 "process and plug-in format.");

    // The message() call that follows is the one update in which the screen sees taps while the
    // group is B. Without it, the later text about taps that have gone would have nothing to go
    // on.
    f.addTracks ({ 0, 1 });
    EXPECT_EQ (message().first, "Tick tracks to compare");

    // Empties the track table but leaves slotPresent set in the snapshot, so the message has to
    // follow the table.
    f.tracks = {};
    EXPECT_EQ (message().first, "No taps found");
    EXPECT_EQ (message().second, "The taps in group B have gone: the host that ran them has closed or stopped, or they were set to another "
                                 "letter. They appear again as soon as a tap with LINK at B plays.");

    // The taps seen earlier belonged to B. The screen must keep that apart per group and fall back
    // to the plain text for C.
    f.processor.setLinkGroup (LinkGroup::c);
    EXPECT_TRUE (message().second.startsWith ("LINK is at C, and no tap is set to C.")) << "another group had none";

    f.processor.setLinkGroup (LinkGroup::host);
    EXPECT_TRUE (message().second.contains ("With LINK at HOST"));
}

TEST (ScreenTexts, HandBandHintAndBandText)
{
    ScreenFixture f;
    f.addTracks ({ 0, 1 });
    f.refresh();
    EXPECT_EQ (f.screen.bandText(), "Full range");
    // 250 to 315 Hz spans about 20 px, well past the 5 px that separate a click from a drag. No
    // track is ticked, so a hand band does not depend on ticks.
    mouse::drag (f.screen, { xAt (250.0f), 200 }, { xAt (315.0f), 200 });
    EXPECT_EQ (f.screen.bandText(), "250 to 315 Hz");
    EXPECT_EQ (f.screen.state().hintText().first, "Band 250 to 315 Hz selected by hand. Hold AUDITION to hear the ticked tracks in it. Double-click to clear.");
    EXPECT_EQ (tsl::ui::ScreenState::matrixEmptyText(), "Every pair of tracks appears here once two taps are running.");
}

//==============================================================================
/** What a gesture leaves: the selection and what reached the processor. */
struct Outcome
{
    // When false, the expected edges and both uids are 0, on the screen as well as in the
    // processor.
    bool selected;
    bool byHand;
    float lowHz, highHz;
    // Uids are 100 plus the slot, so 104 is the track in slot 4. Where a flag is selected, a is
    // its masked track and b its masker, or 0 if the masker is -1. A hand band leaves both at 0.
    uint64_t a, b;
    // Uids in the order they were ticked, so the comparison fails on a wrong order too.
    std::vector<uint64_t> ticked;
};

struct GestureCase
{
    const char* what;
    // Runs on the scene below after it has been refreshed, so row, cell and tag positions are
    // already valid.
    std::function<void (ScreenFixture&)> gesture;
    Outcome expected;
};

class ScreenGestures : public ::testing::TestWithParam<GestureCase>
{
};

/** Tracks in slots 1, 4, 6 and 9, all ticked; entry 0 is 400 to 800 Hz (T4 under T1), entry 1 is 600 to 1200 Hz (T6 under the rest). */
void arrangeGestureScene (ScreenFixture& f)
{
    f.addTracks ({ 1, 4, 6, 9 });
    f.tick ({ 1, 4, 6, 9 });
    // Ticks the processor's own list as well. tick() fills just the snapshot that the screen
    // reads, whereas tickedList() reads the processor.
    for (const int slot : { 1, 4, 6, 9 })
        f.processor.setTicked (ScreenFixture::uidOf (slot), true);
    // The two bands overlap from 600 to 800 Hz. A click at 700 Hz therefore tests which entry
    // wins, and one at 1000 Hz hits the second alone.
    f.addFlagged (4, 1, 400.0f, 800.0f, 3);
    f.addFlagged (6, -1, 600.0f, 1200.0f, 2);
    f.refresh();
}

TEST_P (ScreenGestures, LeaveTheSelectionAndTheProcessorAsExpected)
{
    ScreenFixture f;
    arrangeGestureScene (f);
    GetParam().gesture (f);

    const auto& e = GetParam().expected;
    EXPECT_EQ (f.screen.state().bandSelected, e.selected);
    EXPECT_EQ (f.screen.state().bandByHand, e.byHand);
    // The tolerance is relative, about 2 Hz at 20480 Hz. For an expected 0 it is 0 too, so a
    // cleared band must be exactly 0.
    EXPECT_NEAR (f.screen.state().selectedLowHz, e.lowHz, e.lowHz * 1e-4f);
    EXPECT_NEAR (f.screen.state().selectedHighHz, e.highHz, e.highHz * 1e-4f);
    EXPECT_NEAR (f.audition().lowHz, e.lowHz, e.lowHz * 1e-4f);
    EXPECT_NEAR (f.audition().highHz, e.highHz, e.highHz * 1e-4f);
    EXPECT_EQ (f.audition().a, e.a);
    EXPECT_EQ (f.audition().b, e.b);
    EXPECT_EQ (f.tickedList(), e.ticked);
}

const std::vector<uint64_t> allFour { 101, 104, 106, 109 };

// A press becomes a drag when it moves more than 5 px, so 5 px is still a click and 5.1 px is not.
// The exact case is sound in float: xAt (100) is about 186.24, and adding 5 stays between 128 and
// 256, where the spacing of floats does not change and the difference remains exactly 5. Where the
// press begins decides what a gesture is: one starting at x = 30, left of the graph's 46, makes no
// band however far it goes. The cases where nothing should happen still compare the ticked list.
INSTANTIATE_TEST_SUITE_P (Cases, ScreenGestures, ::testing::Values (
    GestureCase { "a drag of exactly 5 px is a click (at 100 Hz: no flag)",
                  [] (ScreenFixture& f) { mouse::drag (f.screen, { xAt (100.0f), 200 }, { xAt (100.0f) + 5.0f, 200 }); },
                  { false, false, 0, 0, 0, 0, allFour } },
    GestureCase { "5.1 px makes a hand band",
                  [] (ScreenFixture& f) { mouse::drag (f.screen, { 200, 200 }, { 205.1f, 200 }); },
                  { true, true, f0 (200), f0 (205.1f), 0, 0, allFour } },
    GestureCase { "a press left of the graph dragged across it (to 2.9 kHz: no flag) changes nothing",
                  [] (ScreenFixture& f) { mouse::drag (f.screen, { 30, 200 }, { 480, 200 }); },
                  { false, false, 0, 0, 0, 0, allFour } },
    GestureCase { "dragged beyond the right edge ends at 20480 Hz",
                  [] (ScreenFixture& f) { mouse::drag (f.screen, { 500, 200 }, { 900, 200 }); },
                  { true, true, f0 (500), 20480.0f, 0, 0, allFour } },
    GestureCase { "right to left: edges ordered low to high",
                  [] (ScreenFixture& f) { mouse::drag (f.screen, { 400, 200 }, { 300, 200 }); },
                  { true, true, f0 (300), f0 (400), 0, 0, allFour } },
    GestureCase { "a press on a FLAGGED row selects it; the release is not a click on the graph",
                  [] (ScreenFixture& f)
                  {
                      // Row 1 is the second entry, T6 under the rest, hence 106 and a masker uid
                      // of 0.
                      const auto row = f.screen.rowRect (1).getCentre();
                      mouse::press (f.screen, row);
                      mouse::release (f.screen, row, row);
                  },
                  { true, false, 600.0f, 1200.0f, 106, 0, allFour } },
    GestureCase { "a click inside two flagged bands selects the one listed first",
                  [] (ScreenFixture& f) { mouse::click (f.screen, { xAt (700.0f), 300 }); },
                  { true, false, 400.0f, 800.0f, 104, 101, allFour } },
    GestureCase { "a click in no flagged band leaves the selection",
                  [] (ScreenFixture& f)
                  {
                      // 1000 Hz lies in the second band alone and selects it. 60 Hz lies in
                      // neither, and that click must not clear the selection.
                      mouse::click (f.screen, { xAt (1000.0f), 300 });
                      mouse::click (f.screen, { xAt (60.0f), 300 });
                  },
                  { true, false, 600.0f, 1200.0f, 106, 0, allFour } },
    GestureCase { "a diagonal cell does nothing",
                  [] (ScreenFixture& f) { mouse::click (f.screen, f.screen.cellRect (2, 2).getCentre()); },
                  { false, false, 0, 0, 0, 0, allFour } },
    GestureCase { "cell (3, 1) ticks the track listed at 1, then the one at 3, and clears the band",
                  [] (ScreenFixture& f)
                  {
                      // Selects a band first, so that the cell has one to clear. The matrix lists
                      // slots 1, 4, 6 and 9 at 0 to 3, so cell (3, 1) means slots 9 and 4. The
                      // result { 104, 109 } shows that the pair replaces all four ticks, with the
                      // lower index first.
                      mouse::click (f.screen, { xAt (700.0f), 300 });
                      mouse::click (f.screen, f.screen.cellRect (3, 1).getCentre());
                  },
                  { false, false, 0, 0, 0, 0, { 104, 109 } } },
    GestureCase { "a double-click in the heat strip does not clear the band",
                  [] (ScreenFixture& f)
                  {
                      mouse::click (f.screen, { xAt (700.0f), 300 });
                      // y = 399 is inside the heat strip, which runs from 396 to 403, at an x
                      // where the graph above has flagged bands.
                      mouse::doubleClick (f.screen, { xAt (700.0f), 399 });
                  },
                  { true, false, 400.0f, 800.0f, 104, 101, allFour } },
    GestureCase { "a double-click in the graph clears it",
                  [] (ScreenFixture& f)
                  {
                      mouse::click (f.screen, { xAt (700.0f), 300 });
                      // 3000 Hz is in neither flagged band, so no click there can select one again
                      // and hide the clearing.
                      mouse::doubleClick (f.screen, { xAt (3000.0f), 300 });
                  },
                  { false, false, 0, 0, 0, 0, allFour } }));

TEST (ScreenGestureDetails, DragStaysADragOnceBeyondFivePixels)
{
    ScreenFixture f;
    arrangeGestureScene (f);
    mouse::press (f.screen, { 200, 200 });
    // 10 px from the press makes it a drag. The next event comes back to 2 px, which would count
    // as a click if the distance were judged afresh at the release. The band's upper edge must
    // follow the mouse back to 202.
    f.screen.mouseDrag (mouse::event (f.screen, { 210, 200 }, { 200, 200 }, mouse::held(), 1, true));
    f.screen.mouseDrag (mouse::event (f.screen, { 202, 200 }, { 200, 200 }, mouse::held(), 1, true));
    mouse::release (f.screen, { 202, 200 }, { 200, 200 });
    EXPECT_TRUE (f.screen.state().bandByHand);
    EXPECT_NEAR (f.screen.state().selectedHighHz, f.screen.state().xToFrequency (202.0f), 0.01f);
}

/** The gesture scene drawn on the screen's own thread, its first frame on the display. */
bool showFirstFrame (ScreenFixture& f)
{
    // The scene's own refresh() comes before drawing moves to the other thread. The refresh after
    // the switch asks for the first frame, waitForFrame() waits until it is ready, and the last
    // refresh paints it. Returns false if no frame arrives or none was shown, so callers assert on
    // it before they rely on positions.
    arrangeGestureScene (f);
    f.screen.setDrawnOffThread (true);
    f.refresh();

    if (! f.screen.waitForFrame())
        return false;

    f.refresh();
    return f.screen.showedFrame();
}

TEST (ScreenGestureDetails, AClickSelectsWhatTheFrameOnTheDisplayShows)
{
    ScreenFixture f;
    ASSERT_TRUE (showFirstFrame (f));
    // Both points are taken from the first frame and reused after the lists change, as a user aims
    // at what is visible.
    const auto row = f.screen.rowRect (0).getCentre();
    const auto tag = f.screen.tagRect (0).getCentre();

    // A new analysis lists the two the other way round; its frame is not on the display yet.
    std::swap (f.snapshot->flagged[0], f.snapshot->flagged[1]);
    // Calls update() alone, because refresh() would also paint and could put the new frame on the
    // display.
    f.screen.update (f.tracks);
    mouse::click (f.screen, row);
    EXPECT_EQ (f.audition().a, 104u) << "the row the user saw: T4 under T1";
    EXPECT_FLOAT_EQ (f.audition().lowHz, 400.0f);

    mouse::click (f.screen, tag);
    EXPECT_EQ (f.audition().a, 104u) << "the tag the user saw";

    // Once the new frame is on the display, the same place is the other entry.
    ASSERT_TRUE (f.screen.waitForFrame());
    // A ready frame does not change what a click hits; this whole paint does.
    f.refresh();
    mouse::click (f.screen, row);
    EXPECT_EQ (f.audition().a, 106u);
    EXPECT_FLOAT_EQ (f.audition().lowHz, 600.0f);
}

// A paint of part of the window (the hover readout's) leaves the rest of it as it was: the
// frame on the window is still the last one, and so is what a click hits.
TEST (ScreenGestureDetails, APartialPaintKeepsTheFrameTheWindowShows)
{
    ScreenFixture f;
    ASSERT_TRUE (showFirstFrame (f));
    const auto row = f.screen.rowRect (0).getCentre();

    std::swap (f.snapshot->flagged[0], f.snapshot->flagged[1]);
    f.screen.update (f.tracks);
    // The new frame must be ready before the partial paint. Otherwise that paint would have just
    // the old frame to draw, and the test would not show that a waiting frame is held back.
    ASSERT_TRUE (f.screen.waitForFrame()) << "the new frame is ready";

    {
        juce::Image window (juce::Image::ARGB, f.screen.getWidth(), f.screen.getHeight(), true);
        juce::Graphics g (window);
        // Clips to the very row that is clicked next, so even repainting that spot must not switch
        // the click to the new list.
        g.reduceClipRegion (f.screen.rowRect (0).getSmallestIntegerContainer());
        f.screen.paintEntireComponent (g, true);
    }

    mouse::click (f.screen, row);
    EXPECT_EQ (f.audition().a, 104u) << "the row the window still shows";
    EXPECT_FLOAT_EQ (f.audition().lowHz, 400.0f);

    // With no clip, the whole screen is painted and the waiting frame takes over, so row 0 becomes
    // T6's entry.
    f.refresh();
    mouse::click (f.screen, row);
    EXPECT_EQ (f.audition().a, 106u) << "the row of the frame a whole paint put on the window";
    EXPECT_FLOAT_EQ (f.audition().lowHz, 600.0f);
}

TEST (ScreenGestureDetails, FlagTagsAreClickable)
{
    ScreenFixture f;
    arrangeGestureScene (f);
    // Stops the test if there is no second tag, since tagRect (1) is used next.
    ASSERT_EQ (f.screen.getTagCount(), 2);
    mouse::click (f.screen, f.screen.tagRect (1).getCentre());
    EXPECT_EQ (f.audition().a, 106u);
    EXPECT_FLOAT_EQ (f.audition().lowHz, 600.0f);
}

TEST (ScreenGestureDetails, SeventeenTapsListSixteen)
{
    ScreenFixture f;
    for (int slot = 0; slot < 17; ++slot)
        f.addTracks ({ slot });
    f.refresh();
    EXPECT_EQ (f.screen.state().listedCount, 16);
    EXPECT_EQ (f.screen.getMatrixSize(), 16);
    // Sixteen cells of 8.5625 px take up 137 of the matrix's 150 px.
    EXPECT_NEAR (f.screen.cellRect (0, 1).getWidth(), 8.5625f, 1e-5f);
}

TEST (ScreenGestureDetails, WorstPairTakesTheFirstOfEqualPairsAndNeedsOwners)
{
    ScreenFixture f;
    f.addTracks ({ 2, 3, 5, 7 });
    auto& worst = f.snapshot->pairWorst;
    // The table is filled symmetrically, as a pair can be read from either side. The tied pair 3
    // and 7 is written first, but 2 and 5 must win: the tie goes to the lower slots, not to the
    // order of writing.
    worst[3][7] = worst[7][3] = 0.8f;
    worst[2][5] = worst[5][2] = 0.8f;
    worst[2][3] = worst[3][2] = 0.4f;
    f.refresh();

    uint64_t a = 0, b = 0;
    ASSERT_TRUE (f.screen.worstPair (a, b));
    EXPECT_EQ (a, ScreenFixture::uidOf (2));
    EXPECT_EQ (b, ScreenFixture::uidOf (5));

    // Drops slot 2 from the analysis while its track stays occupied. That rules out 2-5 and 2-3
    // and leaves 3-7 as the one pair above 0.
    f.snapshot->slotPresent[2] = false;
    f.refresh();
    ASSERT_TRUE (f.screen.worstPair (a, b));
    EXPECT_EQ (a, ScreenFixture::uidOf (3)) << "a slot not analysed in the latest step does not count";
    EXPECT_EQ (b, ScreenFixture::uidOf (7));

    // Slot 2 is still absent, so 3-7 remains the best pair, now with no uid to give for slot 3.
    f.tracks[3].ownerUid = 0;
    f.refresh();
    EXPECT_FALSE (f.screen.worstPair (a, b)) << "a best pair without an owner yields nothing";

    // A fresh fixture, without the pair values set above. Only the return value counts here, as a
    // and b still hold uids from the earlier calls.
    ScreenFixture empty;
    empty.addTracks ({ 0, 1 });
    empty.refresh();
    EXPECT_FALSE (empty.screen.worstPair (a, b)) << "no pair above 0";
}

TEST (ScreenGestureDetails, HelpFollowsTheMouseFromGraphToFlaggedToOutside)
{
    ScreenFixture f;
    arrangeGestureScene (f);
    juce::StringArray calls;
    f.screen.onHelp = [&] (const juce::String& title, const juce::String&) { calls.add (title); };
    f.screen.onLeave = [&] { calls.add ("leave"); };

    // Fixed points, one per area: (300, 200) in the graph, (700, 300) in the flagged list, (700,
    // 215) in the gap between the matrix's end at 198 and the list's start at 238, and (300, 398)
    // in the heat strip.
    const auto move = [&] (float x, float y) { f.screen.mouseMove (mouse::event (f.screen, { x, y }, { x, y }, {})); };
    move (300, 200);
    move (700, 300);
    move (700, 215); // the legend under the matrix
    move (300, 398);
    // Leaving the component reports "leave" just as the gap did, which makes five calls in all.
    f.screen.mouseExit (mouse::event (f.screen, { 0, 0 }, { 0, 0 }, {}));

    EXPECT_EQ (calls, juce::StringArray ({ "GRAPH", "FLAGGED", "leave", "HEAT STRIP", "leave" }));

    // The mouse was last outside, so entering the graph would report GRAPH if a callback were set.
    // The screen has to check for an empty one before calling it.
    f.screen.onHelp = nullptr;
    move (300, 200);
    EXPECT_EQ (calls.size(), 5) << "without onHelp a move only records the position";
}
} // namespace

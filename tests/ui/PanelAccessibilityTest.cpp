// The panel through the keyboard and a screen reader's eyes: every control's
// role, title, value text and help as a screen reader reads them, keys that
// reach the parameters and the processor, the order Tab walks, and the screen
// offered as a list, a table and lines of text.
#include "plugin/ProcessorTestSupport.h"
#include "ui/HelpTexts.h"
#include "ui/TessaloomEditor.h"
#include "ui/screen/ScreenAccessibility.h"

#include "ScreenFixture.h"

#include <gtest/gtest.h>

#include <functional>

using tsl::ui::Panel;
using tsl::ui::TessaloomEditor;
using Role = juce::AccessibilityRole;

namespace
{
// The text character stays 0, so a test press is told apart by its key code and modifiers alone.
juce::KeyPress key (int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress (code, mods, 0);
}

/** What a screen reader is given for a part. JUCE hands a component's handler out only once it
    is in a window; these tests run offscreen, so they make it as JUCE would. */
template <typename Part>
std::unique_ptr<juce::AccessibilityHandler> readerOf (Part& part)
{
    // Each call makes a new handler that the caller owns. Interfaces fetched from it, such as the
    // value or table interface, die with it, so a chained call on the result is good only within
    // its own statement.
    return part.createAccessibilityHandler();
}

/** The same for any part of the panel that a screen reader can be given. */
std::unique_ptr<juce::AccessibilityHandler> readerOfAny (juce::Component& c)
{
    using namespace tsl::ui;

    // The handler is made through the concrete type, so each kind of part needs its own branch
    // here. A part of any other kind gets no handler, which leaves it without a value in valueOf()
    // and with only its component title in nameOf().
    if (auto* widget = dynamic_cast<ParamWidget*> (&c))
        return readerOf (*widget);
    if (auto* k = dynamic_cast<Key*> (&c))
        return readerOf (*k);
    if (auto* strip = dynamic_cast<TrackStrip*> (&c))
        return readerOf (*strip);
    if (auto* name = dynamic_cast<TapName*> (&c))
        return readerOf (*name);
    if (auto* lamp = dynamic_cast<Lamp*> (&c))
        return readerOf (*lamp);

    return nullptr;
}

// The text is empty both for a part without a handler and for one whose handler offers no value,
// so an expected "" covers either case.
juce::String valueOf (juce::Component& c)
{
    // Held in a local because the handler owns the value interface read below.
    const auto handler = readerOfAny (c);
    auto* value = handler != nullptr ? handler->getValueInterface() : nullptr;
    return value != nullptr ? value->getCurrentValueAsString() : juce::String();
}

/** The labels of the components Tab reaches, from the first, in order. */
std::vector<juce::String> tabOrder (juce::Component& container, const std::function<juce::String (juce::Component*)>& name)
{
    std::vector<juce::String> order;
    // The traverser is asked directly for its walk, so no window and no real focus are needed. An
    // empty container gives a null first component and thus an empty list.
    auto traverser = container.createKeyboardFocusTraverser();

    // The limit of 100 ends a walk that goes round in circles. The test then fails on a list that
    // is too long instead of hanging.
    for (auto* c = traverser->getDefaultComponent (&container); c != nullptr && order.size() < 100; c = traverser->getNextComponent (c))
        order.push_back (name (c));

    return order;
}

/** An editor open on one instance, with three taps in the registry. */
class OpenEditor : public ::testing::Test
{
protected:
    // The role is set and the taps are made before the editor is built, so the editor opens on the
    // face and the tracks the test wants. The refresh by hand brings the panel up to date before
    // the first check.
    void open (bool analyzerRole)
    {
        switchRole (instance, analyzerRole);

        for (auto& tap : taps)
            tap = std::make_unique<TessaloomProcessor>();

        editor = std::make_unique<TessaloomEditor> (instance);
        panel().refresh();
    }

    Panel& panel() { return editor->getPanel(); }
    // The value is the normalised one, from 0 to 1, not the one in the parameter's own unit: a
    // step of 1 % is 0.01 here. The id must exist, as the pointer is not checked.
    float param (const char* id) { return instance.getParameterState().getParameter (id)->getValue(); }

    /** A name for any part of the panel: its screen-reader title, or what it is. */
    juce::String nameOf (juce::Component* c)
    {
        // Strips are recognised by their address first, because their handler's title is "TRIM"
        // and would not tell one row from another in a Tab order.
        for (int row = 0; row < 8; ++row)
            if (c == &panel().getTrackStrip (row))
                return "strip " + juce::String (row);

        // An empty handler title counts as none, so the name falls through to the component's own
        // title.
        if (const auto handler = readerOfAny (*c); handler != nullptr && handler->getTitle().isNotEmpty())
            return handler->getTitle();

        return c->getTitle();
    }

    // Members are destroyed in reverse order: the editor goes first, then the taps, then the
    // instance the editor was opened on. Moving the editor above the instance would leave it with
    // a dangling reference while it closes.
    TessaloomProcessor instance;
    std::array<std::unique_ptr<TessaloomProcessor>, 3> taps;
    std::unique_ptr<TessaloomEditor> editor;
};

// One row of the table of expected readings. The part is a function and not a reference, so it is
// looked up in the panel at the moment it is checked.
struct Reading
{
    std::function<juce::Component& (Panel&)> part;
    Role role;
    juce::String title;
    juce::String value;
    const char* helpKey;
};

TEST_F (OpenEditor, EveryAnalyzerControlHasARoleATitleItsValueAndItsHelp)
{
    open (true);
    // The return type is spelled out in these makers because a lambda would otherwise deduce a
    // component by value, which cannot be copied. Capturing the bare pointer is enough, since the
    // keys are string literals that outlive the table.
    const auto control = [] (const char* k) { return [k] (Panel& p) -> juce::Component& { return *p.getControl (k); }; };
    const auto window = [] (const char* k) { return [k] (Panel& p) -> juce::Component& { return *p.getChoiceWindow (k); }; };
    const auto keyOf = [] (const char* k) { return [k] (Panel& p) -> juce::Component& { return p.getKey (k); }; };
    // The label counts from one and comes from the registry slot, not from the row on the panel:
    // slot 0 reads "Tap 1". The slot is asked for because the test does not assume which one the
    // tap was given.
    const auto tapName = "Tap " + juce::String (taps[0]->getSlotIndex() + 1);

    // These are the values of a fresh instance, so nothing may be changed between opening the
    // editor and the loop. The taps have not been prepared and process no audio, and the strip is
    // expected to read idle.
    const Reading readings[] = {
        { control ("sens"), Role::slider, "SENSITIVITY", "50 %", "sens" },
        { control ("range"), Role::slider, "DEPTH", "24 dB", "range" },
        { control ("weight"), Role::slider, "WEIGHT", "LOW", "weight" },
        { control ("precision"), Role::slider, "PRECISION", "STANDARD", "precision" },
        { control ("focus"), Role::slider, "FOCUS", "OFF", "focus" },
        { control ("role"), Role::slider, "ROLE", "ANALYZER", "role" },
        { window ("window"), Role::comboBox, "WINDOW", "Blackman-Harris", "window" },
        { keyOf ("aud"), Role::button, "AUDITION", "off", "aud" },
        { keyOf ("worst"), Role::button, "WORST", "", "worst" },
        { [] (Panel& p) -> juce::Component& { return p.getTrackKey (0); }, Role::button, tapName, "not ticked", "trackKey" },
        { [] (Panel& p) -> juce::Component& { return p.getTrackStrip (0); }, Role::slider, "TRIM", "Trim " + tapName + " idle", "strip" },
        { [] (Panel& p) -> juce::Component& { return p.getAuditionLamp(); }, Role::staticText, "AUDITION", "dark", "" },
    };

    for (const auto& r : readings)
    {
        auto& part = r.part (panel());
        SCOPED_TRACE (r.title.toStdString());
        const auto handler = readerOfAny (part);
        // An assertion and not an expectation, because the lines below dereference the handler. A
        // part that readerOfAny() does not know ends the test here.
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getRole(), r.role);
        EXPECT_EQ (handler->getTitle(), r.title);
        EXPECT_EQ (valueOf (part), r.value);
        EXPECT_EQ (handler->getHelp(), tsl::ui::helpTextFor (r.helpKey));
    }
}

// One step of a sequence: the key to press, the part that gets it, and a check of the state the
// press should leave behind.
struct Keystroke
{
    const char* what;
    std::function<juce::Component& (Panel&)> part;
    juce::KeyPress press;
    std::function<bool()> reached;
};

// The strokes share one editor and run in order, each starting from the state the last one left.
// Moving, adding or removing one changes what the later ones should expect.
TEST_F (OpenEditor, KeysReachTheParametersAndTheProcessor)
{
    open (true);
    const auto control = [] (const char* k) { return [k] (Panel& p) -> juce::Component& { return *p.getControl (k); }; };
    const auto strip = [] (Panel& p) -> juce::Component& { return p.getTrackStrip (0); };
    const auto audition = [] (Panel& p) -> juce::Component& { return p.getKey ("aud"); };
    // The start value is kept so that the first two strokes can be checked relative to it. From
    // 0.50, up gives 0.51 and page down then gives 0.41, which is the start less 0.09.
    const float sens = param ("sens");
    auto& pendingTrim = instance.getRegistry().slot (taps[0]->getSlotIndex()).pendingTrim;
    // NaN equals nothing, so no check on the trim can pass before a key has written to it. The
    // first step cannot be counted from it either, as NaN plus 0.5 is still NaN. Later steps build
    // on the request: 0.5 less 3 gives -2.5, and delete makes it 0.
    pendingTrim = std::numeric_limits<float>::quiet_NaN();

    // The WEIGHT strokes fix the order of its positions as LOUD, LOW, FLAT from the top. Down and
    // up move between LOW and FLAT, while space goes on from FLAT round to LOUD. AUDITION is a
    // latch, so its second press has to undo the first.
    const Keystroke strokes[] = {
        { "up turns a knob up by 1 %", control ("sens"), key (juce::KeyPress::upKey), [&] { return std::abs (param ("sens") - (sens + 0.01f)) < 1e-4f; } },
        { "page down turns it down by 10 %", control ("sens"), key (juce::KeyPress::pageDownKey), [&] { return std::abs (param ("sens") - (sens - 0.09f)) < 1e-4f; } },
        { "end turns it fully up", control ("sens"), key (juce::KeyPress::endKey), [&] { return param ("sens") == 1.0f; } },
        { "right steps the precision selector to FINE", control ("precision"), key (juce::KeyPress::rightKey), [&] { return instance.currentPrecision() == 2; } },
        { "space flips FOCUS on", control ("focus"), key (juce::KeyPress::spaceKey), [&] { return param ("focus") == 1.0f; } },
        { "down moves the WEIGHT bat from LOW to FLAT", control ("weight"), key (juce::KeyPress::downKey), [&] { return valueOf (*panel().getControl ("weight")) == "FLAT"; } },
        { "up moves it back to LOW", control ("weight"), key (juce::KeyPress::upKey), [&] { return valueOf (*panel().getControl ("weight")) == "LOW"; } },
        { "space moves it one down, round to the top", control ("weight"), key (juce::KeyPress::spaceKey), [&] { return valueOf (*panel().getControl ("weight")) == "FLAT"; } },
        { "and space again to the top", control ("weight"), key (juce::KeyPress::spaceKey), [&] { return valueOf (*panel().getControl ("weight")) == "LOUD"; } },
        { "home on a choice window picks its first choice", [] (Panel& p) -> juce::Component& { return *p.getChoiceWindow ("window"); }, key (juce::KeyPress::homeKey),
          [&] { return param ("window") == 0.0f; } },
        { "space latches AUDITION", audition, key (juce::KeyPress::spaceKey), [&] { return instance.isAuditionHeld() && panel().isAuditionLatched(); } },
        { "space again releases it", audition, key (juce::KeyPress::spaceKey), [&] { return ! instance.isAuditionHeld(); } },
        { "return ticks a track", [] (Panel& p) -> juce::Component& { return p.getTrackKey (1); }, key (juce::KeyPress::returnKey),
          [&] { return tickedInOrder (instance) == std::vector<uint64_t> { taps[1]->getUid() }; } },
        { "up asks a tap for 0.5 dB more trim", strip, key (juce::KeyPress::upKey), [&] { return pendingTrim.load() == 0.5f; } },
        { "page down for 3 dB less", strip, key (juce::KeyPress::pageDownKey), [&] { return pendingTrim.load() == -2.5f; } },
        { "delete for 0 dB", strip, key (juce::KeyPress::deleteKey), [&] { return pendingTrim.load() == 0.0f; } },
    };

    for (const auto& s : strokes)
    {
        SCOPED_TRACE (s.what);
        // The press goes straight to the part, without keyboard focus. The result tells whether
        // the part used the key, and the state is checked separately because a key could be taken
        // without any effect.
        EXPECT_TRUE (s.part (panel()).keyPressed (s.press)) << "the key is taken";
        EXPECT_TRUE (s.reached());
    }

    // A screen reader's press and value reach the same places.
    EXPECT_TRUE (readerOf (panel().getKey ("none"))->getActions().invoke (juce::AccessibilityActionType::press));
    // The return stroke above left one track ticked, so the empty list shows that pressing NONE
    // cleared it.
    EXPECT_TRUE (tickedInOrder (instance).empty());
    // The value interface works on the same 0 to 1 scale as the parameter, so 0.25 comes back as
    // 0.25.
    readerOf (*panel().getControl ("sens"))->getValueInterface()->setValue (0.25);
    EXPECT_FLOAT_EQ (param ("sens"), 0.25f);
    // Text is matched to a choice without regard to case: "crit" selects the position shown as
    // CRIT, and "hann" below the window shown as Hann.
    readerOf (*panel().getControl ("spread"))->getValueInterface()->setValueAsString ("crit");
    EXPECT_EQ (valueOf (*panel().getControl ("spread")), "CRIT");
    readerOf (*panel().getChoiceWindow ("window"))->getValueInterface()->setValueAsString ("hann");
    EXPECT_EQ (valueOf (*panel().getChoiceWindow ("window")), "Hann");
}

// LINK, which no parameter backs, is read, set and stepped like the windows that one does.
TEST_F (OpenEditor, LinkIsReadSetAndSteppedFromTheKeyboardAndAScreenReader)
{
    open (false);
    auto& link = *panel().getChoiceWindow ("link");
    // The same handler serves the whole test, while valueOf() makes a new one for each reading, so
    // a change set through one is seen through another.
    const auto reader = readerOf (link);
    EXPECT_EQ (reader->getRole(), Role::comboBox);
    EXPECT_EQ (reader->getTitle(), "LINK");
    EXPECT_EQ (reader->getHelp(), tsl::ui::helpTextFor ("link"));
    EXPECT_EQ (valueOf (link), "HOST");

    reader->getValueInterface()->setValueAsString ("b");
    EXPECT_EQ (instance.getLinkGroup(), LinkGroup::b);
    EXPECT_EQ (valueOf (link), "B");

    // Up moves forward through the choices, from B to C, and home returns to the first one, HOST.
    EXPECT_TRUE (link.keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_EQ (instance.getLinkGroup(), LinkGroup::c);
    EXPECT_TRUE (link.keyPressed (key (juce::KeyPress::homeKey)));
    EXPECT_EQ (instance.getLinkGroup(), LinkGroup::host);
    reader->getValueInterface()->setValueAsString ("E");
    EXPECT_EQ (instance.getLinkGroup(), LinkGroup::host) << "a name that is no choice changes nothing";
}

TEST_F (OpenEditor, TabWalksTheAnalyzerFaceInReadingOrderAndShiftTabWalksBack)
{
    open (true);
    const auto order = tabOrder (panel(), [this] (juce::Component* c) { return nameOf (c); });
    const auto tap = [this] (int i) { return "Tap " + juce::String (taps[static_cast<size_t> (i)]->getSlotIndex() + 1); };

    // The nesting shows the groups the walk goes through. Each track's key comes just before its
    // own strip, and only the three rows with a tap are stops, though nameOf() looks through
    // eight.
    const std::vector<juce::String> expected {
        "LINK", "ROLE",
        "PAIRS",
        tap (0), "strip 0", tap (1), "strip 1", tap (2), "strip 2",
        "FOCUS", "NONE", "WORST",
        "SENSITIVITY", "DEPTH", "FLOOR", "WEIGHT", "INTEGRATE", "RESET",
        "PRECISION", "MULTI-RES", "SPREAD", "RESOLUTION", "TIME RES", "BANDS", "WINDOW",
        "SPEED", "RANGE", "CHANNEL", "SONG",
        "AUDITION", "TRACKS", "SOLO",
    };
    EXPECT_EQ (order, expected);

    // Shift+Tab: the same walk backwards.
    auto traverser = panel().createKeyboardFocusTraverser();
    // Each name goes in at the front, so the walk backwards builds a list in forward order and
    // both directions share one expectation. It must therefore start at the last stop: the control
    // "audBand" is the one titled SOLO.
    std::vector<juce::String> back;

    for (juce::Component* c = panel().getControl ("audBand"); c != nullptr && back.size() < 100; c = traverser->getPreviousComponent (c))
        back.insert (back.begin(), nameOf (c));

    EXPECT_EQ (back, expected);
}

TEST_F (OpenEditor, TabWalksTheTapFaceInReadingOrder)
{
    open (false);
    // The tap face shares the panel with the analyzer face, so this list also shows that the
    // analyzer's controls drop out of the Tab order when the role changes.
    EXPECT_EQ (tabOrder (panel(), [this] (juce::Component* c) { return nameOf (c); }),
               (std::vector<juce::String> { "NAME", "COLOUR", "TRIM", "ROLE", "ANALYSIS", "LINK" }));
    EXPECT_EQ (valueOf (panel().getColourKey()), tsl::ui::trackColourName (instance.getColourIndex()));
    EXPECT_EQ (valueOf (panel().getLinkedLamp()), "dark");

    // Return on the name starts editing it, with the keyboard in the name field.
    EXPECT_TRUE (panel().getTapName().keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_TRUE (panel().getNameEditor().isVisible());
}

TEST_F (OpenEditor, TheEditorLeavesTheHostsKeysAlone)
{
    open (true);
    // The focused component is one for the whole process, so this looks at everything open and not
    // just at this editor.
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr) << "opening takes no keyboard focus";

    // Keys that no control of ours uses go on to the host: Space starts its playback.
    EXPECT_FALSE (editor->keyPressed (key (juce::KeyPress::spaceKey)));
    // A part that returns false lets JUCE offer the key to its parents and at last to the host.
    // Space is therefore taken only where it has a use: FOCUS flips on it, but a knob such as this
    // one lets it pass.
    EXPECT_FALSE (panel().getControl ("sens")->keyPressed (key (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (panel().getTrackStrip (0).keyPressed (key ('a')));
    EXPECT_FALSE (panel().getKey ("reset").keyPressed (key (juce::KeyPress::upKey)));
}

//==============================================================================
void arrangeScene (ScreenFixture& f)
{
    // The scene both screen tests read: tracks 1, 4 and 6, all ticked, with two flagged entries.
    // The slots have gaps on purpose of the checks, so that a row number mistaken for a slot
    // number shows up: row 1 of the matrix is T4.
    f.addTracks ({ 1, 4, 6 });
    f.tick ({ 1, 4, 6 });

    for (const int slot : { 1, 4, 6 })
        f.processor.setTicked (ScreenFixture::uidOf (slot), true);

    // The -1 in the second entry stands for no single masking track, and its title reads "under
    // the rest". Its covered fraction is set to 0.5 and reads 50 %, while the first entry keeps
    // the one the fixture gives it, read as 90 %.
    f.addFlagged (4, 1, 400.0f, 800.0f, 3);
    f.addFlagged (6, -1, 600.0f, 1200.0f, 2).coveredFraction = 0.5f;
    // Both halves of the matrix are written, so a pair reads the same whichever of its tracks is
    // the row. The pair of 4 and 6 is not set and is expected to read 0 %.
    f.snapshot->pairWorst[1][4] = f.snapshot->pairWorst[4][1] = 0.8f;
    f.snapshot->pairWorst[1][6] = f.snapshot->pairWorst[6][1] = 0.3f;
    // Comes last, so that the screen takes up the finished snapshot.
    f.refresh();
}

template <typename Part>
juce::String titleOf (Part& part)
{
    return readerOf (part)->getTitle();
}

bool isSelected (tsl::ui::ScreenAccessibility::FlaggedRow& row)
{
    // The state is taken from a new handler each time, so it is the row's selection at the moment
    // of the call.
    return readerOf (row)->getCurrentState().isSelected();
}

TEST (ScreenAccessibility, TheFlaggedListReadsAsRowsThatTheKeyboardSelects)
{
    ScreenFixture f;
    arrangeScene (f);
    auto& access = f.screen.accessibility();
    auto& list = access.flaggedList();

    // Only the two containers are Tab stops. Rows and cells are reached with the arrow keys inside
    // them, so a long list does not lengthen the walk.
    EXPECT_EQ (tabOrder (f.screen, [] (juce::Component* c) { return c->getTitle(); }), (std::vector<juce::String> { "FLAGGED", "PAIRS" }));
    EXPECT_EQ (readerOf (list)->getRole(), Role::list);
    EXPECT_TRUE (list.row (0).isVisible());
    EXPECT_TRUE (list.row (1).isVisible());
    EXPECT_FALSE (list.row (2).isVisible()) << "only the listed entries";
    // A row's bounds are relative to the list, so the list's position is added before comparing
    // with the screen's rectangle. That one has fractions and is rounded outwards to whole pixels.
    EXPECT_EQ (list.row (1).getBounds() + list.getPosition(), f.screen.rowRect (1).getSmallestIntegerContainer()) << "each row lies over its entry";
    EXPECT_EQ (readerOf (list.row (0))->getRole(), Role::listItem);
    EXPECT_EQ (titleOf (list.row (0)), "400 to 800 Hz, T4 under T1, 90 %, masking");
    EXPECT_EQ (titleOf (list.row (1)), "600 to 1.2 kHz, T6 under the rest, 50 %, crowded");
    f.screen.setSongView (true);
    EXPECT_EQ (titleOf (list.row (0)), "400 to 800 Hz, T4 under T1, 90 %, masking, not heard in the song yet") << "the SONG view says when";
    f.screen.setSongView (false);
    EXPECT_EQ (titleOf (access.statusLine()), f.screen.state().statusText());
    EXPECT_FALSE (isSelected (list.row (1)));

    // Down and Return select the second entry as a click on it does, and its advice is announced.
    EXPECT_TRUE (list.keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_TRUE (list.keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_EQ (f.audition().a, ScreenFixture::uidOf (6));
    // An audition partner of 0 means that the entry names no single other track, which is the -1
    // it was flagged with.
    EXPECT_EQ (f.audition().b, 0u);
    EXPECT_FLOAT_EQ (f.audition().lowHz, 600.0f);
    EXPECT_TRUE (isSelected (list.row (1)));
    EXPECT_EQ (access.lastAnnouncement(), f.screen.state().hintText().first);
    EXPECT_TRUE (access.lastAnnouncement().startsWith ("T6 is covered by the other tracks")) << access.lastAnnouncement();
    EXPECT_EQ (titleOf (access.hintLine()), access.lastAnnouncement());

    // A screen reader's press on the first row selects it; Down past the end stays on the last.
    EXPECT_TRUE (readerOf (list.row (0))->getActions().invoke (juce::AccessibilityActionType::press));
    // The press acts on its own row wherever the keyboard cursor stands. It also moves the
    // selection away from T6, so the last check of this test can only pass if the keys bring it
    // back.
    EXPECT_EQ (f.audition().a, ScreenFixture::uidOf (4));
    EXPECT_TRUE (access.lastAnnouncement().startsWith ("T4 is covered by T1")) << access.lastAnnouncement();
    list.keyPressed (key (juce::KeyPress::endKey));
    list.keyPressed (key (juce::KeyPress::downKey));
    list.keyPressed (key (juce::KeyPress::returnKey));
    EXPECT_EQ (f.audition().a, ScreenFixture::uidOf (6));
}

TEST (ScreenAccessibility, ThePairsMatrixReadsAsATableWhoseCellsTickTheirPair)
{
    ScreenFixture f;
    arrangeScene (f);
    auto& table = f.screen.accessibility().pairsTable();
    const auto handler = readerOf (table);
    EXPECT_EQ (handler->getRole(), Role::table);
    auto* cells = handler->getTableInterface();
    ASSERT_NE (cells, nullptr);
    EXPECT_EQ (cells->getNumRows(), 3);
    EXPECT_EQ (cells->getNumColumns(), 3);
    // This has to be checked before the first call of cell(), which makes the cell it is asked
    // for. Asking for the interface and its row and column counts makes none.
    EXPECT_EQ (table.getNumChildComponents(), 0) << "the table alone (keyboard focus asks for it) makes no cell";

    // A screen reader reading cells: each made as it is first asked for, once.
    table.cell (2, 1);
    table.cell (2, 1);
    EXPECT_EQ (table.getNumChildComponents(), 1);
    // cellOf() finds the cell that a handler belongs to. The handler here is gone at the end of
    // the statement, but the cell belongs to the table, so the pointer does not dangle.
    ASSERT_NE (table.cellOf (*readerOf (table.cell (2, 1))), nullptr);
    EXPECT_EQ (table.cellOf (*readerOf (table.cell (2, 1)))->row, 2);

    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            table.cell (r, c);

    // The cell at row 2, column 1 exists already, so the loop adds eight to it. A cell made twice
    // would give a higher count.
    ASSERT_EQ (table.getNumChildComponents(), 9) << "a cell per row and column";

    const auto cell = [&] (int r, int c) -> tsl::ui::ScreenAccessibility::PairsCell& { return table.cell (r, c); };
    EXPECT_EQ (readerOf (cell (0, 1))->getRole(), Role::cell);
    EXPECT_EQ (titleOf (cell (0, 1)), "T1 and T4, 80 %, masking");
    // The title names the row's track first and the column's second, so row 2, column 0 reads T6
    // and T1. On the diagonal a track meets itself, and the title is its name alone.
    EXPECT_EQ (titleOf (cell (2, 0)), "T6 and T1, 30 %, shared");
    EXPECT_EQ (titleOf (cell (1, 2)), "T4 and T6, 0 %, clear");
    EXPECT_EQ (titleOf (cell (1, 1)), "T4");
    EXPECT_EQ (cell (2, 0).getBounds() + table.getPosition(), f.screen.cellRect (2, 0).getSmallestIntegerContainer()) << "each cell lies over its square";

    // The cursor starts on the first pair; Down, Right and Return tick T4 and T6 alone, as a click does.
    EXPECT_TRUE (table.keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_TRUE (table.keyPressed (key (juce::KeyPress::rightKey)));
    EXPECT_TRUE (table.keyPressed (key (juce::KeyPress::returnKey)));
    // From the first pair at row 0, column 1, Down leads to row 1, column 1 on the diagonal and
    // Right to row 1, column 2, which is T4 and T6. The scene had all three tracks ticked, so T1
    // must have been unticked.
    EXPECT_EQ (f.tickedList(), (std::vector<uint64_t> { ScreenFixture::uidOf (4), ScreenFixture::uidOf (6) }));

    EXPECT_TRUE (readerOf (cell (0, 1))->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (f.tickedList(), (std::vector<uint64_t> { ScreenFixture::uidOf (1), ScreenFixture::uidOf (4) }));
}
} // namespace

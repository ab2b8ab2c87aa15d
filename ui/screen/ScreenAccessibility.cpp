/*
 * Gives screen readers and the keyboard the same content as the painted screen, through
 * transparent child components laid over it. Whenever the screen's state changes, Screen::changed
 * calls refresh(), which moves the parts to their places, resizes the list and the table, and
 * announces a new band selection. Titles are not stored: each handler asks its list or table for
 * the text, which is composed from Screen::state() at that moment. Presses and keys go back the
 * other way, through select() and tick() into the Screen methods selectFlagged() and tickPair(),
 * which change the state and so lead to another refresh. List and table each keep a cursor of
 * their own for the keyboard, separate from the screen's selection.
 */
#include "ui/screen/ScreenAccessibility.h"

#include "ui/PanelDrawing.h"
#include "ui/screen/AdviceSentences.h"
#include "ui/screen/Screen.h"
#include "ui/screen/ValueFormatting.h"

namespace tsl::ui
{
namespace
{
// Grade 0 and every value outside 1 to 3 read as "clear".
const char* gradeWord (int grade)
{
    switch (grade)
    {
        case 1:  return "shared";
        case 2:  return "crowded";
        case 3:  return "masking";
        default: return "clear";
    }
}

juce::String percentText (float share)
{
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 1.0f, share) * 100.0f)) + " %";
}

/** A part that lies over the screen: it takes no clicks and its parent draws what it shows. */
void placeOver (juce::Component& part, juce::Component& parent)
{
    // Both flags are false, so neither the part nor its children catch the mouse; clicks reach the
    // Screen beneath, which tests them against its own hit rectangles.
    part.setInterceptsMouseClicks (false, false);
    // The parent only refers to the part and does not own it; the part stays a member, or a
    // unique_ptr, of the class that made it.
    parent.addAndMakeVisible (part);
}

/** A handler whose title is worked out when a screen reader asks for it. */
class LiveTitleHandler : public juce::AccessibilityHandler
{
public:
    // The title function is kept for as long as the handler lives, so whatever it captures by
    // reference must live at least as long. It must not be empty, because getTitle() calls it
    // unchecked.
    LiveTitleHandler (juce::Component& c, juce::AccessibilityRole roleIn, std::function<juce::String()> titleIn,
                      juce::AccessibilityActions actionsIn = {})
        : juce::AccessibilityHandler (c, roleIn, std::move (actionsIn)), title (std::move (titleIn))
    {
    }

    juce::String getTitle() const override { return title(); }

private:
    std::function<juce::String()> title;
};

// Holds the list and an index rather than any text, so one handler serves whatever band currently
// stands in that row. Press and toggle both lead to FlaggedList::select().
class RowHandler : public LiveTitleHandler
{
public:
    RowHandler (ScreenAccessibility::FlaggedRow& row, ScreenAccessibility::FlaggedList& listIn, int i)
        : LiveTitleHandler (row, juce::AccessibilityRole::listItem, [&listIn, i] { return listIn.rowText (i); },
                            juce::AccessibilityActions()
                                .addAction (juce::AccessibilityActionType::press, [&listIn, i] { listIn.select (i); })
                                .addAction (juce::AccessibilityActionType::toggle, [&listIn, i] { listIn.select (i); })),
          list (listIn), index (i)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Each row reports that it can be selected; the selected mark is added only while the
        // screen's band is this row's band.
        auto state = LiveTitleHandler::getCurrentState().withSelectable();
        return list.isRowSelected (index) ? state.withSelected() : state;
    }

private:
    ScreenAccessibility::FlaggedList& list;
    int index;
};

// Answers a screen reader's questions about the grid from PairsTable. The matrix has the same
// tracks down and across, so both counts are size().
class CellsOfTable : public juce::AccessibilityTableInterface
{
public:
    explicit CellsOfTable (ScreenAccessibility::PairsTable& tableToRead) : table (tableToRead) {}

    int getNumRows() const override { return table.size(); }
    int getNumColumns() const override { return table.size(); }
    const juce::AccessibilityHandler* getCellHandler (int row, int column) const override { return table.cellHandler (row, column); }
    // Rows and headers have no component of their own; each cell's title names both its tracks
    // instead.
    const juce::AccessibilityHandler* getRowHandler (int) const override { return nullptr; }
    const juce::AccessibilityHandler* getHeaderHandler() const override { return nullptr; }

    // A cell covers exactly one row, starting at its own. A handler that belongs to anything but a
    // cell of this table gets an empty result.
    juce::Optional<Span> getRowSpan (const juce::AccessibilityHandler& handler) const override
    {
        if (const auto* cell = find (handler))
            return Span { cell->row, 1 };

        return {};
    }

    juce::Optional<Span> getColumnSpan (const juce::AccessibilityHandler& handler) const override
    {
        if (const auto* cell = find (handler))
            return Span { cell->column, 1 };

        return {};
    }

    void showCell (const juce::AccessibilityHandler&) const override {}

private:
    const ScreenAccessibility::PairsCell* find (const juce::AccessibilityHandler& handler) const { return table.cellOf (handler); }

    ScreenAccessibility::PairsTable& table;
};
} // namespace

//==============================================================================
ScreenAccessibility::TextLine::TextLine (std::function<juce::String()> textIn) : text (std::move (textIn)) {}

// The handler receives a copy of the text function, so the line is worked out afresh at each
// request.
std::unique_ptr<juce::AccessibilityHandler> ScreenAccessibility::TextLine::createAccessibilityHandler()
{
    return std::make_unique<LiveTitleHandler> (*this, juce::AccessibilityRole::staticText, text);
}

//==============================================================================
ScreenAccessibility::FlaggedRow::FlaggedRow (FlaggedList& listIn, int indexIn) : list (listIn), index (indexIn) {}

std::unique_ptr<juce::AccessibilityHandler> ScreenAccessibility::FlaggedRow::createAccessibilityHandler()
{
    return std::make_unique<RowHandler> (*this, list, index);
}

// The rows for the largest possible list are made once, and refresh() only shows, hides and moves
// them. A row's index therefore stays fixed for its whole life.
ScreenAccessibility::FlaggedList::FlaggedList (Screen& screenToRead) : screen (screenToRead)
{
    setTitle ("FLAGGED");
    setFocusContainerType (FocusContainerType::focusContainer);

    for (int i = 0; i < tsl::kMaxFlaggedBands; ++i)
    {
        // Held by pointer, so a row keeps its address when the vector grows; the parent component
        // and the row's handler both refer to it by address.
        rows.push_back (std::make_unique<FlaggedRow> (*this, i));
        placeOver (*rows.back(), *this);
    }
}

void ScreenAccessibility::FlaggedList::refresh()
{
    const auto& state = screen.state();
    // The list is placed before its rows, because their bounds are worked out from its position.
    setBounds (state.area.flagged.getSmallestIntegerContainer());
    const int shown = state.flaggedRowsShown();
    // Keeps the cursor on a visible row when the list shrinks: cursor 5 with 3 rows becomes 2.
    // With no rows the inner max makes the upper limit 0 instead of -1, so the cursor rests at 0.
    cursor = juce::jlimit (0, std::max (shown - 1, 0), cursor);

    for (int i = 0; i < static_cast<int> (rows.size()); ++i)
    {
        auto& rowComponent = *rows[static_cast<size_t> (i)];
        rowComponent.setVisible (i < shown);
        // State areas are in the screen's coordinates and child bounds in the list's: a row at
        // (400, 120) in a list at (390, 100) goes to (10, 20).
        rowComponent.setBounds (state.flaggedRowArea (i).getSmallestIntegerContainer() - getPosition());
    }

    if (shown != rowsShown)
    {
        // Only a different number of rows counts as a new structure. New text in the same rows
        // needs no event here, since titles are read live.
        rowsShown = shown;
        // An empty list is passed over by the keyboard.
        setWantsKeyboardFocus (shown > 0);
        repaint();

        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::structureChanged);
    }
}

// Empty for a row past those shown, which also keeps the index inside the snapshot's filled
// entries.
juce::String ScreenAccessibility::FlaggedList::rowText (int i) const
{
    const auto& state = screen.state();

    if (i >= state.flaggedRowsShown())
        return {};

    // In the SONG view a row also says when in the song it was flagged, as it shows.
    const auto& flagged = state.snapshot->flagged[static_cast<size_t> (i)];
    // The dash within the song's time spans is replaced by " to ", so that it is spoken as a word.
    return formatRange (flagged.lowHz, flagged.highHz) + ", " + flagCaption (state.tracks, flagged) + ", "
         + percentText (flagged.coveredFraction) + ", " + gradeWord (flagged.grade)
         + (state.songView ? ", " + state.songSpansText (flagged).replace (juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")), " to ") : juce::String());
}

// A band dragged by hand never marks a row, even if its limits equal a flagged band's. The row
// count is tested first, so the snapshot is not read past the rows shown.
bool ScreenAccessibility::FlaggedList::isRowSelected (int i) const
{
    const auto& state = screen.state();
    return i < state.flaggedRowsShown() && state.bandSelected && ! state.bandByHand
        && state.matches (state.snapshot->flagged[static_cast<size_t> (i)]);
}

// Reached from the keyboard and from a screen reader's action, which may name a row that has since
// gone; such an index is ignored. It acts on the current state, whereas a mouse click uses the
// tracks of the frame on the display.
void ScreenAccessibility::FlaggedList::select (int i)
{
    const auto& state = screen.state();

    if (i < 0 || i >= state.flaggedRowsShown())
        return;

    cursor = i;
    repaint();
    screen.selectFlagged (state.snapshot->flagged[static_cast<size_t> (i)]);
}

// Returns true only for keys it handles; others are passed on to the parent component. Up on the
// first row and Down on the last are still handled, but moveCursor() keeps the cursor where it is.
bool ScreenAccessibility::FlaggedList::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        moveCursor (cursor + (code == juce::KeyPress::upKey ? -1 : 1));
    else if (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey)
        moveCursor (code == juce::KeyPress::homeKey ? 0 : rowsShown - 1);
    else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
        select (cursor);
    else
        return false;

    return true;
}

void ScreenAccessibility::FlaggedList::moveCursor (int i)
{
    // Without rows the upper limit below would be -1, under the lower one, which jlimit does not
    // allow. This also covers the End key on an empty list, which asks for row -1.
    if (rowsShown == 0)
        return;

    cursor = juce::jlimit (0, rowsShown - 1, i);
    repaint();

    // Moves the accessibility focus to the row, so that a screen reader follows the cursor. Moving
    // alone selects nothing; that takes Return or Space.
    if (auto* handler = rows[static_cast<size_t> (cursor)]->getAccessibilityHandler())
        handler->grabFocus();
}

// The outline depends on keyboard focus, so gaining or losing it needs a repaint.
void ScreenAccessibility::FlaggedList::focusGained (FocusChangeType) { repaint(); }
void ScreenAccessibility::FlaggedList::focusLost (FocusChangeType) { repaint(); }

void ScreenAccessibility::FlaggedList::paint (juce::Graphics& g)
{
    // The rows themselves show nothing, so the list draws the outline for them. On an empty list 0
    // < 0 fails and nothing is drawn.
    if (hasKeyboardFocus (false) && cursor < rowsShown)
        drawFocusOutline (g, rows[static_cast<size_t> (cursor)]->getBounds().toFloat());
}

std::unique_ptr<juce::AccessibilityHandler> ScreenAccessibility::FlaggedList::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::list);
}

//==============================================================================
ScreenAccessibility::PairsCell::PairsCell (PairsTable& tableIn, int rowIndex, int columnIndex) : table (tableIn), row (rowIndex), column (columnIndex) {}

// The cell passes its fixed row and column to the table for both text and press, so it holds no
// track itself and follows changes in the listed tracks.
std::unique_ptr<juce::AccessibilityHandler> ScreenAccessibility::PairsCell::createAccessibilityHandler()
{
    return std::make_unique<LiveTitleHandler> (*this, juce::AccessibilityRole::cell, [this] { return table.cellText (row, column); },
                                               juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] { table.tick (row, column); }));
}

ScreenAccessibility::PairsTable::PairsTable (Screen& screenToRead) : screen (screenToRead)
{
    setTitle ("PAIRS");
    setFocusContainerType (FocusContainerType::focusContainer);
}

// Fewer than two listed tracks make no pair, so one track gives size 0, while five give 5 and a
// grid of 25 cells.
int ScreenAccessibility::PairsTable::size() const noexcept
{
    const int n = screen.state().listedCount;
    return n >= 2 ? n : 0;
}

void ScreenAccessibility::PairsTable::refresh()
{
    const auto& state = screen.state();
    // Set before any cell is placed, since placeCell() subtracts this position.
    setBounds (state.area.matrix.getSmallestIntegerContainer());
    const int n = size();

    if (n != shownSize)
    {
        // A new matrix starts the keyboard's cursor on its first pair; one with no pairs is passed over.
        shownSize = n;
        cursorRow = 0;
        cursorColumn = n > 1 ? 1 : 0;
        setWantsKeyboardFocus (n > 0);
        repaint();

        // A cell's place in the vector depends on the matrix size, so no old cell can be reused.
        // The new entries are all null until asked for, and they are in place before the event
        // below, which may make a screen reader ask for cells at once.
        cells.clear();
        cells.resize (static_cast<size_t> (n * n));

        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::structureChanged);
    }

    // Only the cells made so far, and only when the matrix moved.
    if (state.area.matrix != laidOutMatrix)
    {
        // Cells made after a change of size need no pass here even if the matrix stayed put,
        // because cell() places each one as it makes it.
        laidOutMatrix = state.area.matrix;

        for (auto& c : cells)
            if (c != nullptr)
                placeCell (*c);
    }
}

void ScreenAccessibility::PairsTable::placeCell (PairsCell& c) const
{
    c.setBounds (screen.state().matrixCellArea (c.row, c.column).getSmallestIntegerContainer() - getPosition());
}

// Cells are stored row by row: with size 5, row 2 and column 3 are at 2 * 5 + 3 = 13. The index is
// not checked here, so callers must do so first, as cellHandler() does.
ScreenAccessibility::PairsCell& ScreenAccessibility::PairsTable::cell (int row, int column)
{
    auto& made = cells[static_cast<size_t> (row * size() + column)];

    if (made == nullptr)
    {
        made = std::make_unique<PairsCell> (*this, row, column);
        placeOver (*made, *this);
        placeCell (*made);
    }

    return *made;
}

const juce::AccessibilityHandler* ScreenAccessibility::PairsTable::cellHandler (int row, int column) const
{
    const int count = size();

    // The track count is read live but the cells are resized only by refresh(). If the list has
    // just grown from 4 tracks to 5, 25 differs from the 16 entries held, and the answer is null
    // until the next refresh rather than an index past the end.
    if (row < 0 || column < 0 || row >= count || column >= count || count * count != static_cast<int> (cells.size()))
        return nullptr;

    // Made when first asked for, from a screen reader's const view of the table.
    return const_cast<PairsTable*> (this)->cell (row, column).getAccessibilityHandler();
}

// Accepts only a cell that belongs to this very table; a cell of another screen's table passes the
// cast but fails the comparison.
const ScreenAccessibility::PairsCell* ScreenAccessibility::PairsTable::cellOf (const juce::AccessibilityHandler& handler) const
{
    if (auto* c = dynamic_cast<const PairsCell*> (&handler.getComponent()); c != nullptr && &c->table == this)
        return c;

    return nullptr;
}

juce::String ScreenAccessibility::PairsTable::cellText (int row, int column) const
{
    const auto& state = screen.state();

    // A cell made for a larger matrix can still be asked for its text after the track list has
    // shrunk, before refresh() discards it.
    if (row >= size() || column >= size())
        return {};

    const int slotA = state.listedSlots[static_cast<size_t> (row)];
    const int slotB = state.listedSlots[static_cast<size_t> (column)];

    // On the diagonal a track meets itself, so the cell reads as the track's name alone.
    if (slotA == slotB)
        return state.trackLabel (slotA);

    const auto names = state.trackLabel (slotA) + " and " + state.trackLabel (slotB);

    // A track can be listed without being in the current analysis; its score is then not read out
    // as if it were a result.
    if (! state.snapshot->slotPresent[static_cast<size_t> (slotA)] || ! state.snapshot->slotPresent[static_cast<size_t> (slotB)])
        return names + ", not analysed";

    // The share and the grade word come from the same score: 0.42 reads as "42 %" followed by the
    // word for its grade.
    const float worst = state.snapshot->pairWorst[static_cast<size_t> (slotA)][static_cast<size_t> (slotB)];
    return names + ", " + percentText (worst) + ", " + gradeWord (state.gradeOf (worst));
}

// The diagonal is no pair and is ignored, as is a cell outside the current matrix. The cursor
// moves to the cell even when the press came from a screen reader, so the keyboard carries on from
// there.
void ScreenAccessibility::PairsTable::tick (int row, int column)
{
    const auto& state = screen.state();

    if (row == column || row >= size() || column >= size())
        return;

    cursorRow = row;
    cursorColumn = column;
    repaint();
    // The lower list position goes first, so cells (3, 1) and (1, 3) tick the same pair in the
    // same order, as a mouse click does. tickPair() also unticks all other tracks and clears the
    // band.
    screen.tickPair (state.ownerOf (state.listedSlots[static_cast<size_t> (std::min (row, column))]),
                     state.ownerOf (state.listedSlots[static_cast<size_t> (std::max (row, column))]));
}

bool ScreenAccessibility::PairsTable::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const int last = size() - 1;

    // With no matrix the limits below would be 0 to -1, so all keys are left to the parent.
    if (last < 0)
        return false;

    // Row and column move separately and stop at the edges. The cursor may rest on the diagonal,
    // where the track's name is read but Return and Space tick nothing.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        cursorRow = juce::jlimit (0, last, cursorRow + (code == juce::KeyPress::upKey ? -1 : 1));
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        cursorColumn = juce::jlimit (0, last, cursorColumn + (code == juce::KeyPress::leftKey ? -1 : 1));
    else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
        tick (cursorRow, cursorColumn);
    else
        return false;

    repaint();

    // Asking for the handler also makes the cell if it does not exist yet. The cast is needed
    // because the table interface hands out const handlers, while taking the focus changes them.
    if (auto* handler = cellHandler (cursorRow, cursorColumn))
        const_cast<juce::AccessibilityHandler*> (handler)->grabFocus();

    return true;
}

void ScreenAccessibility::PairsTable::focusGained (FocusChangeType) { repaint(); }
void ScreenAccessibility::PairsTable::focusLost (FocusChangeType) { repaint(); }

void ScreenAccessibility::PairsTable::paint (juce::Graphics& g)
{
    // The outline comes from the state's layout rather than from a cell component, which may not
    // have been made yet, and is shifted from the screen's coordinates to the table's.
    if (hasKeyboardFocus (false) && size() > 0)
        drawFocusOutline (g, screen.state().matrixCellArea (cursorRow, cursorColumn).translated (static_cast<float> (-getX()), static_cast<float> (-getY())));
}

std::unique_ptr<juce::AccessibilityHandler> ScreenAccessibility::PairsTable::createAccessibilityHandler()
{
    // Brings the size and the cell vector up to date first, so that the interface's row count and
    // cellHandler() agree from the first question.
    refresh();
    // The handler takes ownership of the table interface, which refers back to this component.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::table, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<CellsOfTable> (*this) });
}

//==============================================================================
ScreenAccessibility::ScreenAccessibility (Screen& screenToRead)
    : screen (screenToRead),
      status ([&screenToRead] { return screenToRead.state().statusText(); }),
      hint ([&screenToRead] { return screenToRead.state().hintText().first; }),
      list (screenToRead),
      table (screenToRead)
{
    // Read in this order: the status line, the list, the matrix, the hint.
    int order = 1;

    for (juce::Component* part : { static_cast<juce::Component*> (&status), static_cast<juce::Component*> (&list),
                                   static_cast<juce::Component*> (&table), static_cast<juce::Component*> (&hint) })
    {
        // Numbering starts at 1 because JUCE takes 0 to mean that no explicit order is set.
        part->setExplicitFocusOrder (order++);
        placeOver (*part, screen);
    }
}

ScreenAccessibility::~ScreenAccessibility() = default;

// Follows the current state, not the frame on the display, so a screen reader can be told of a
// change before the drawing thread has finished showing it.
void ScreenAccessibility::refresh()
{
    const auto& state = screen.state();
    status.setBounds (state.area.status.getSmallestIntegerContainer());
    hint.setBounds (state.area.hint.getSmallestIntegerContainer());
    list.refresh();
    table.refresh();

    // A new selection is announced with its hint, the advice for a flagged band.
    const Selection selection { state.bandSelected, state.selectedLowHz, state.selectedHighHz, state.selectedMasked, state.selectedMasker };

    // Both the limits and the two track identities are compared, so choosing another pair in the
    // same band is announced too, while an update that leaves the selection alone is silent.
    // Clearing the band also counts as a change.
    if (selection != lastSelection)
    {
        lastSelection = selection;
        announced = state.hintText().first;
        juce::AccessibilityHandler::postAnnouncement (announced, juce::AccessibilityHandler::AnnouncementPriority::medium);
    }
}

} // namespace tsl::ui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tsl::ui
{
class Screen;

/**
    What the screen shows, offered as text to screen readers and the keyboard:
    the status line, the FLAGGED list as a list of rows that the arrow keys and
    Return select as a click does, the pairs matrix as a table of cells that
    Return ticks as a click does, and the hint line, which is announced when
    the selection changes. Its parts lie over the screen's areas, take no
    clicks and draw nothing but the keyboard focus outline. Titles are worked
    out when a screen reader asks for them, so refreshing costs no text.
    [message thread]
*/
class ScreenAccessibility
{
public:
    /** A line of the screen's text: the status line or the hint line. */
    class TextLine : public juce::Component
    {
    public:
        explicit TextLine (std::function<juce::String()> text);
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        std::function<juce::String()> text;
    };

    class FlaggedList;

    /** One entry of the FLAGGED list: "195 to 495 Hz, Bass under Keys, 100 %, masking". */
    class FlaggedRow : public juce::Component
    {
    public:
        FlaggedRow (FlaggedList& list, int index);
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        FlaggedList& list;
        int index;
    };

    class FlaggedList : public juce::Component
    {
    public:
        explicit FlaggedList (Screen& screen);

        void refresh();
        juce::String rowText (int i) const;
        bool isRowSelected (int i) const;
        /** Selects entry i as a click on it does. */
        void select (int i);
        FlaggedRow& row (int i) noexcept { return *rows[static_cast<size_t> (i)]; }

        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;
        void paint (juce::Graphics&) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        void moveCursor (int i);

        Screen& screen;
        std::vector<std::unique_ptr<FlaggedRow>> rows;
        int cursor = 0;
        int rowsShown = 0;
    };

    class PairsTable;

    /** One square of the pairs matrix: "Bass and Kick, 62 %, masking". */
    class PairsCell : public juce::Component
    {
    public:
        PairsCell (PairsTable& table, int row, int column);
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        PairsTable& table;
        const int row, column;
    };

    class PairsTable : public juce::Component
    {
    public:
        explicit PairsTable (Screen& screen);

        /** Rows and columns: the listed tracks, or none while fewer than two are listed. */
        int size() const noexcept;
        void refresh();
        juce::String cellText (int row, int column) const;
        /** Ticks the pair of a cell alone, as a click on it does. */
        void tick (int row, int column);
        /** A cell, made when a screen reader first asks for it: asking for the table (keyboard
            focus does) makes none, so that a table of up to 256 cells costs nothing to keep. */
        PairsCell& cell (int row, int column);
        const juce::AccessibilityHandler* cellHandler (int row, int column) const;
        /** The cell whose handler this is, if it was made. */
        const PairsCell* cellOf (const juce::AccessibilityHandler& handler) const;

        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;
        void paint (juce::Graphics&) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        void placeCell (PairsCell& cell) const;

        Screen& screen;
        mutable std::vector<std::unique_ptr<PairsCell>> cells;
        juce::Rectangle<float> laidOutMatrix;
        int shownSize = 0;
        int cursorRow = 0, cursorColumn = 1;
    };

    explicit ScreenAccessibility (Screen& screen);
    ~ScreenAccessibility();

    /** Follows what the screen now shows: rows, cells and their places; announces a new selection's hint. */
    void refresh();

    TextLine& statusLine() noexcept { return status; }
    FlaggedList& flaggedList() noexcept { return list; }
    PairsTable& pairsTable() noexcept { return table; }
    TextLine& hintLine() noexcept { return hint; }

    /** The last text announced to screen readers. */
    const juce::String& lastAnnouncement() const noexcept { return announced; }

private:
    struct Selection
    {
        bool any = false;
        float lowHz = 0.0f, highHz = 0.0f;
        uint64_t masked = 0, masker = 0;

        bool operator!= (const Selection& other) const noexcept
        {
            return any != other.any || lowHz != other.lowHz || highHz != other.highHz || masked != other.masked || masker != other.masker;
        }
    };

    Screen& screen;
    TextLine status, hint;
    FlaggedList list;
    PairsTable table;
    juce::String announced;
    Selection lastSelection;

    JUCE_DECLARE_NON_COPYABLE (ScreenAccessibility)
};

} // namespace tsl::ui

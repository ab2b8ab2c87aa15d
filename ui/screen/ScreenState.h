#pragma once

#include "ui/TrackInfo.h"
#include "ui/screen/ScreenHost.h"

#include "engine/AnalysisSnapshot.h"
#include "engine/EngineSettings.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>

namespace tsl::ui
{

/**
    Everything the analysis screen shows, and nothing of how it is drawn: its
    copy of the published analysis, the track table, the settings it prints,
    the selected band, a hand drag and the hover position, and the positions
    and texts that follow from them. A copy is a complete, independent
    picture of the screen at one moment, so one can be drawn on another
    thread while the original moves on.

    [any thread, one owner at a time]
*/
struct ScreenState
{
    ScreenState();
    ScreenState (const ScreenState&);
    ScreenState& operator= (const ScreenState&);

    static constexpr int kMaxListed = kListedTracks;

    struct Areas
    {
        juce::Rectangle<float> status, graph, heatStrip, pairsPanel, matrix, flagged, hint;
        /** The SONG view: the bands over time, the first of its lanes (one per FLAGGED row, each
            the next below) and their captions' column. */
        juce::Rectangle<float> songGrid, songLane, songCaption;
        float songLaneStep = 0.0f;
    };

    /** Copies the published analysis, the track table and what the screen reads of the
        settings. Returns true when any of it differs from before. [message thread] */
    bool read (const ScreenHost& host, const TrackTable& newTracks);

    void setSize (int newWidth, int newHeight);

    /** Whether the screen is large enough for its layout: a graph of some width and height.
        A smaller one draws nothing. */
    bool hasRoomToDraw() const noexcept { return area.graph.getWidth() > 0.0f && area.graph.getHeight() > 0.0f; }

    /** True when both draw the same frame: everything but the hover position. */
    bool drawsSameFrameAs (const ScreenState& other) const;

    /** True when the two analyses draw the same on this screen: all but their publication's number, the load as printed. */
    bool drawsSameAnalysis (const tsl::AnalysisSnapshot& a, const tsl::AnalysisSnapshot& b) const;

    /** Where in the song a flagged entry was flagged, as the song map holds it. */
    std::vector<std::pair<double, double>> songSpansOf (const tsl::FlaggedBand& flagged) const;
    /** Those spans as the FLAGGED list prints them in the SONG view. */
    juce::String songSpansText (const tsl::FlaggedBand& flagged) const;
    /** How much of the song the SONG view spans. */
    double songSecondsShown() const noexcept;
    /** Where lane i of the SONG view lies. */
    juce::Rectangle<float> songLaneArea (int i) const noexcept;

    /** How many rows of the FLAGGED list fit and are filled, and where row i lies. */
    int flaggedRowsShown() const noexcept;
    juce::Rectangle<float> flaggedRowArea (int i) const noexcept;

    /** Where the pairs matrix's cell of listed rows r and c lies. */
    juce::Rectangle<float> matrixCellArea (int row, int column) const noexcept;

    //==============================================================================
    /** Selects a flagged band and its pair, as identities of the owners (0: none, or the rest). */
    void selectBand (float lowHz, float highHz, uint64_t masked, uint64_t masker);
    void selectFlagged (const tsl::FlaggedBand& flagged);
    void selectByHand (float lowHz, float highHz);
    void clearBand();

    //==============================================================================
    float frequencyToX (float hz) const noexcept;
    float xToFrequency (float x) const noexcept;
    float levelToY (float levelDb) const noexcept;
    int gradeOf (float coverage) const noexcept;
    static juce::Colour gradeColour (int grade) noexcept;

    /** The colour of a slot's track; the rest is drawn in sage. */
    juce::Colour trackColour (int slot) const noexcept;
    juce::String trackLabel (int slot) const;
    uint64_t ownerOf (int slot) const noexcept;
    bool isSlotTicked (int slot) const noexcept;

    bool matches (const tsl::FlaggedBand& flagged) const noexcept;
    /** The flagged entry that matches the selection by flag: its index, or -1. */
    int matchingFlagged() const;
    /** The analysed pair that clashes most, as owner identities; false when none scores above 0. */
    bool worstPair (uint64_t& a, uint64_t& b) const;

    //==============================================================================
    juce::String statusText() const;
    /** The analysis's load as the readout prints it; empty on a still picture. */
    juce::String loadText() const;
    static juce::String loadText (const tsl::AnalysisSnapshot&);
    /** Empty title: no message box. */
    std::pair<juce::String, juce::String> messageBox() const;
    /** The hint, and whether it is shown bright (an advice sentence) rather than dim. */
    std::pair<juce::String, bool> hintText() const;
    juce::String flaggedEmptyText() const;
    static juce::String matrixEmptyText();
    /** Empty while AUDITION is not held. */
    juce::String badgeText() const;
    /** The selected band ("250 to 315 Hz"), or "Full range". */
    juce::String bandText() const;

    //==============================================================================
    /** The published analysis as last read; never changed once read, so copies of the state
        (a frame being drawn, a frame on the display) share it. */
    std::shared_ptr<const tsl::AnalysisSnapshot> snapshot;
    TrackTable tracks {};
    std::array<int, kMaxListed> listedSlots {};
    int listedCount = 0;
    /** The LINK setting, 0 HOST, 1 to 4 the groups A to D; and the one in which taps were last
        listed, -1 before any: a group that listed taps and lists none now has lost them. */
    int linkGroup = 0;
    int groupLastListed = -1;
    std::array<bool, tsl::kSnapshotSlots> ticked {};
    float dbRange = 72.0f;
    bool auditionHeld = false;
    bool auditionBandOnly = false;
    /** Drawn as a picture that stands on its own rather than as the panel's screen: no hint on
        how to use it, and no load figure, which would differ from one run to the next. */
    bool stillPicture = false;
    tsl::EngineSettings settings {};

    /** The SONG view is shown instead of the graph. */
    bool songView = false;
    /** When in the song each clash happened; never null. */
    std::shared_ptr<const tsl::SongMap> song;
    /** The host's play head, to a tenth of a second; below 0 while stopped. */
    double playHeadSeconds = -1.0;

    int width = 0, height = 0;
    Areas area;

    bool bandSelected = false;
    bool bandByHand = false;
    uint64_t selectedMasked = 0;
    uint64_t selectedMasker = 0;
    float selectedLowHz = 0.0f;
    float selectedHighHz = 0.0f;

    bool dragging = false;
    float dragStartX = 0.0f;
    float dragCurrentX = 0.0f;
    juce::Point<float> hoverPos { -1.0f, -1.0f };

private:
    /** Where read() copies the publication to compare it; not part of a copy of the state. */
    std::unique_ptr<tsl::AnalysisSnapshot> incoming;
};

} // namespace tsl::ui

#pragma once

#include "ui/PanelLookAndFeel.h"
#include "ui/TrackInfo.h"
#include "ui/screen/GraphLayer.h"
#include "ui/screen/ScreenHost.h"

#include "engine/AnalysisSnapshot.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace tsl::ui
{

/**
    The analyzer's LCD screen: the spectrum graph with the clash regions, the
    heat strip, flag tags, the pairs matrix and the ranked FLAGGED list. It
    draws from its own copy of the published analysis, taken once per panel
    tick, turns gestures into a band selection and a ticked pair for the
    analyzer, and tells the panel which help belongs under the mouse.

    [message thread]
*/
class Screen : public juce::Component
{
public:
    explicit Screen (ScreenHost& host);
    ~Screen() override;

    /** The rounded corners' radius; inside them every pixel is painted opaquely. */
    static constexpr int cornerRadius = 7;

    /** Copies the published analysis and the track table, reads the level range and repaints. */
    void update (const TrackTable& newTracks);

    void selectFlagged (const tsl::FlaggedBand& flagged);
    void clearBand();

    /** The analysed pair that clashes most, as owner identities; false when none scores above 0. */
    bool worstPair (uint64_t& a, uint64_t& b) const;

    /** The selected band ("250 to 315 Hz"), or "Full range". */
    juce::String bandText() const;

    float frequencyToX (float hz) const noexcept;
    float xToFrequency (float x) const noexcept;
    float levelToY (float levelDb) const noexcept;

    /** The colour of a slot's track; the rest is drawn in sage. */
    juce::Colour trackColour (int slot) const noexcept;
    juce::String trackLabel (int slot) const;

    //==============================================================================
    // The texts the screen shows, chosen from its copy and its selection.

    juce::String statusText() const;
    /** Empty title: no message box. */
    std::pair<juce::String, juce::String> messageBox() const;
    /** The hint, and whether it is shown bright (an advice sentence) rather than dim. */
    std::pair<juce::String, bool> hintText() const;
    juce::String flaggedEmptyText() const;
    static juce::String matrixEmptyText();
    /** Empty while AUDITION is not held. */
    juce::String badgeText() const;

    /** The flagged entry that matches the selection by flag: its index, or -1. */
    int matchingFlagged() const;

    //==============================================================================
    struct Areas
    {
        juce::Rectangle<float> status, graph, heatStrip, pairsPanel, matrix, flagged, hint;
    };

    const Areas& areas() const noexcept { return area; }
    float getDbRange() const noexcept { return dbRange; }
    int getListedCount() const noexcept { return listedCount; }
    const tsl::AnalysisSnapshot& getSnapshot() const noexcept { return *snapshot; }

    bool isBandSelected() const noexcept { return bandSelected; }
    bool isBandByHand() const noexcept { return bandByHand; }
    uint64_t getSelectedMasked() const noexcept { return selectedMasked; }
    uint64_t getSelectedMasker() const noexcept { return selectedMasker; }
    float getSelectedLowHz() const noexcept { return selectedLowHz; }
    float getSelectedHighHz() const noexcept { return selectedHighHz; }

    /** Hit rectangles of what was last drawn. */
    juce::Rectangle<float> cellRect (int row, int column) const noexcept { return cellRects[static_cast<size_t> (row)][static_cast<size_t> (column)]; }
    juce::Rectangle<float> rowRect (int i) const noexcept { return rowRects[static_cast<size_t> (i)]; }
    juce::Rectangle<float> tagRect (int i) const noexcept { return tagRects[static_cast<size_t> (i)]; }
    int getMatrixSize() const noexcept { return matrixSize; }
    int getTagCount() const noexcept { return tagCount; }

    /** Title and text of the help under the mouse. */
    std::function<void (const juce::String&, const juce::String&)> onHelp;
    std::function<void()> onLeave;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

private:
    // Drawing (ScreenDrawing.cpp).
    void clipToOutline (juce::Graphics&);
    juce::Rectangle<int> graphClip() const noexcept;
    void drawBackground (juce::Graphics&);
    void drawGraph (juce::Graphics&);
    void describeGraph (int pixelsPerPoint);
    void drawGrid (juce::Graphics&);
    void drawSettingsReadout (juce::Graphics&);
    void drawTrace (juce::Graphics&, const float* levels, juce::Colour colour, float thickness, bool filled);
    void drawClashFill (juce::Graphics&, const float* a, const float* b, const float* c1, const float* c2);
    void drawHeatStrip (juce::Graphics&);
    void drawBandShading (juce::Graphics&);
    void drawFlagTags (juce::Graphics&);
    void drawBadge (juce::Graphics&);
    void drawHoverReadout (juce::Graphics&);
    void drawMessageBox (juce::Graphics&, const juce::String& title, const juce::String& text);
    void drawRightColumn (juce::Graphics&);
    const juce::Image& hatchLayer (int grade, juce::Graphics&);
    int gradeOf (float coverage) const noexcept;
    juce::Colour gradeColour (int grade) const noexcept;
    bool matches (const tsl::FlaggedBand& flagged) const noexcept;
    uint64_t ownerOf (int slot) const noexcept;

    ScreenHost& host;
    std::unique_ptr<tsl::AnalysisSnapshot> snapshot;
    TrackTable tracks;
    std::array<int, 16> listedSlots {};
    int listedCount = 0;
    float dbRange = 72.0f;
    juce::Image glassImage, scaledGlass;
    juce::RectangleList<int> glassCover;
    bool glassCoverExact = false;
    std::array<juce::Image, 2> hatchLayers;
    GraphLayer graphLayer;
    Areas area;

    std::array<std::array<juce::Rectangle<float>, 16>, 16> cellRects {};
    std::array<juce::Rectangle<float>, 8> rowRects {};
    std::array<juce::Rectangle<float>, 8> tagRects {};
    int matrixSize = 0;
    int tagCount = 0;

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

    // Reused by every paint so that drawing allocates no path storage in steady state.
    juce::Path tracePath, regionPath, sharedPath, shapePath;
    std::array<juce::Path, 2> edgePaths;

    juce::SharedResourcePointer<PanelLookAndFeel> look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Screen)
};

} // namespace tsl::ui

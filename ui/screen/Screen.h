#pragma once

#include "ui/TrackInfo.h"
#include "ui/screen/ScreenAccessibility.h"
#include "ui/screen/ScreenFrame.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/ScreenPainter.h"
#include "ui/screen/ScreenRenderer.h"
#include "ui/screen/ScreenState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace tsl::ui
{

/**
    The analyzer's LCD screen as a component: it keeps the screen's state,
    turns gestures into a band selection and a ticked pair for the analyzer,
    and tells the panel which help belongs under the mouse.

    Drawn in one of two ways. On its own (offscreen, or until switched), every
    paint draws the whole screen. With the drawing thread switched on, that
    thread draws each new state into a frame at the device's own scale, and a
    paint only copies the newest finished frame and draws the overlay that
    follows the mouse, with the glass laid again over it; until the frame of
    a new size or scale lands, the last one stands in, resampled. A new frame
    is adopted only by a paint of the whole screen, so what a click hits is
    what the window shows.

    [message thread]
*/
class Screen : public juce::Component,
               private juce::AsyncUpdater
{
public:
    explicit Screen (ScreenHost& host);
    ~Screen() override;

    static constexpr int cornerRadius = ScreenPainter::cornerRadius;

    /** Copies the published analysis and the track table and reads the settings shown;
        draws again only when something shown changed. */
    void update (const TrackTable& newTracks);

    /** Switches the drawing thread on or off. Off, every paint draws the whole screen. */
    void setDrawnOffThread (bool shouldDrawOffThread);
    bool isDrawnOffThread() const noexcept { return renderer != nullptr && offThread; }

    /** The drawing thread's frames and its time spent drawing them so far; 0 while drawing here. */
    int64_t framesDrawnOffThread() const noexcept { return renderer != nullptr ? renderer->framesDrawn() : 0; }
    /** How many times the drawing thread drew a part outside the graph anew. */
    int64_t chromeDrawnOffThread (ChromeAreas::Area area) const noexcept { return renderer != nullptr ? renderer->chromeDrawn (area) : 0; }
    double secondsDrawingOffThread() const noexcept { return renderer != nullptr ? renderer->secondsDrawing() : 0.0; }

    /** The pixels the screen holds in images: the frame on the display, the drawing thread's, the painter's. */
    size_t bytesOfImages() const { return (frame != nullptr ? frame->bytesOfImages() : 0) + (renderer != nullptr ? renderer->bytesOfImages() : 0) + painter.bytesOfImages(); }

    /** Whether the last paint copied a frame of the drawing thread rather than drawing the screen. */
    bool showedFrame() const noexcept { return shownFromFrame; }

    /** Blocks until the drawing thread has drawn everything asked of it; for tests and benchmarks. */
    bool waitForFrame (int timeoutMs = 2000);

    void selectFlagged (const tsl::FlaggedBand& flagged);
    void clearBand();

    /** Shows when in the song each flagged clash happens instead of the graph, or the graph again. */
    void setSongView (bool shouldShow);
    bool isSongView() const noexcept { return current.songView; }

    /** Ticks two tracks, given as owner identities, alone, and clears the band: a click on the pairs matrix. */
    void tickPair (uint64_t a, uint64_t b);

    /** What the screen shows, offered to screen readers and the keyboard. */
    ScreenAccessibility& accessibility() noexcept { return *access; }

    /** The analysed pair that clashes most, as owner identities; false when none scores above 0. */
    bool worstPair (uint64_t& a, uint64_t& b) const { return current.worstPair (a, b); }
    juce::String bandText() const { return current.bandText(); }

    /** What the screen shows now, whatever frame is on the display. */
    const ScreenState& state() const noexcept { return current; }

    /** Hit rectangles of what is on the display. */
    juce::Rectangle<float> cellRect (int row, int column) const noexcept { return shownHits().cellRects[static_cast<size_t> (row)][static_cast<size_t> (column)]; }
    juce::Rectangle<float> rowRect (int i) const noexcept { return shownHits().rowRects[static_cast<size_t> (i)]; }
    juce::Rectangle<float> tagRect (int i) const noexcept { return shownHits().tagRects[static_cast<size_t> (i)]; }
    int getMatrixSize() const noexcept { return shownHits().matrixSize; }
    int getTagCount() const noexcept { return shownHits().tagCount; }

    /** Paints and drawn frames since the process started, across every screen. The host tests read
        the two counters below from a built module by their names in its symbol table. */
    static int64_t paintsSoFar() noexcept { return paints.load(); }
    static int64_t framesSoFar() noexcept { return frames.load(); }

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
    void handleAsyncUpdate() override;

    /** Something a frame shows changed: asks for a frame, or repaints. */
    void changed();
    /** The hover or the drag moved: repaints where the overlay was and is. */
    void overlayMoved (const juce::RectangleList<float>& before);

    FrameGeometry geometryOf (juce::Graphics&) const;
    void compose (juce::Graphics&, const ScreenFrame&);
    void showStandIn (juce::Graphics&);
    /** Asks the drawing thread for a frame of the current state. */
    void request (const FrameGeometry&);
    void selectBand (float lowHz, float highHz, uint64_t masked, uint64_t masker);
    void selectShownFlagged (int index);

    const ScreenState& shownState() const noexcept { return shownFromFrame ? frame->state : current; }
    const ScreenHits& shownHits() const noexcept { return shownFromFrame ? frame->hits : directHits; }

    ScreenHost& host;
    ScreenState current;
    ScreenPainter painter;
    ScreenHits directHits;

    std::unique_ptr<ScreenRenderer> renderer;
    std::unique_ptr<ScreenFrame> frame;
    FrameGeometry lastGeometry, requestedGeometry;
    bool offThread = false;
    bool shownFromFrame = false;

    std::unique_ptr<ScreenAccessibility> access;
    static inline std::atomic<int64_t> paints { 0 }, frames { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Screen)
};

} // namespace tsl::ui

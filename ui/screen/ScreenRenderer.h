#pragma once

#include "ui/screen/ScreenFrame.h"
#include "ui/screen/ScreenPainter.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tsl::ui
{

/**
    The screen's own drawing thread. It draws the newest state it was asked
    for into a frame and hands the frame over. It never draws faster than
    the frames are taken: the next frame is drawn only once the last one was
    taken, and a request that arrives meanwhile replaces the one waiting, so
    at most one waits. Two frames circulate (the one shown and the one ready
    or being drawn), so that steady drawing allocates nothing.

    What does not change from frame to frame is kept at the frame's
    geometry: the glass, resampled and laid on a clear layer once.
*/
class ScreenRenderer : private juce::Thread
{
public:
    /** `frameReady` is called on the drawing thread after each frame. */
    explicit ScreenRenderer (std::function<void()> frameReady);

    /** Stops the thread, waiting at most for the frame being drawn. */
    ~ScreenRenderer() override;

    /** Asks for a frame of the state at the geometry. [message thread] */
    void request (const ScreenState& state, const FrameGeometry& geometry);

    /** Swaps the newest finished frame into `shown`: false when there is none newer
        than what `shown` holds. Lets the thread draw the request waiting. [message thread] */
    bool takeNewest (std::unique_ptr<ScreenFrame>& shown);

    /** Whether a finished frame waits to be taken. [message thread] */
    bool hasNewFrame();

    /** Blocks until the thread has nothing it may draw now (no request waits, or the one
        waiting waits for the finished frame to be taken), for tests and benchmarks. */
    bool waitUntilIdle (int timeoutMs);

    int64_t framesDrawn() const noexcept { return drawn.load(); }

    /** How many times a part outside the graph has been drawn anew, not taken from the last frame's. [any thread] */
    int64_t chromeDrawn (ChromeAreas::Area area) const noexcept { return chrome.drawnCount (area); }

    /** The pixels the thread holds: its canvas and layers, and the frame ready or being drawn. [message thread, while idle] */
    size_t bytesOfImages() const;

    /** The time spent drawing frames so far, in seconds. */
    double secondsDrawing() const noexcept { return juce::Time::highResolutionTicksToSeconds (drawingTicks.load()); }

    /** The glass of a geometry on a clear layer, as the frames lay it. [drawing thread] */
    const juce::Image& glassLayer (const ScreenState& state, const FrameGeometry& geometry);

    /** The still part of a frame (the ground and the grid) on a clear layer. [drawing thread] */
    const juce::Image& stillLayer (const ScreenState& state, const FrameGeometry& geometry);

private:
    void run() override;
    void draw (const ScreenState& state, const FrameGeometry& geometry, ScreenFrame& frame);

    std::function<void()> frameReady;
    ScreenPainter painter { ScreenPainter::Images::software };
    ChromeAreas chrome;

    std::mutex lock;
    std::unique_ptr<ScreenState> waiting, working;
    FrameGeometry waitingGeometry;
    bool hasWaiting = false, busy = false;
    std::unique_ptr<ScreenFrame> ready;
    bool readyIsNew = false;
    std::atomic<int64_t> drawn { 0 };
    std::atomic<juce::int64> drawingTicks { 0 };

    /** Where a frame is drawn whole, before its parts are copied out. */
    juce::Image canvas;
    FrameGeometry glassGeometry, stillGeometry;
    float stillRange = 0.0f;
    juce::Image still;
    juce::Image glass;
    juce::RectangleList<int> glassCover;

    JUCE_DECLARE_NON_COPYABLE (ScreenRenderer)
};

} // namespace tsl::ui

#pragma once

#include "ui/PanelLookAndFeel.h"
#include "ui/screen/ChromeAreas.h"
#include "ui/screen/ColumnStroker.h"
#include "ui/screen/ScreenHits.h"
#include "ui/screen/ScreenState.h"
#include "ui/screen/SongPainter.h"
#include "ui/screen/SpanCompositor.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <utility>
#include <vector>

namespace tsl::ui
{

/**
    Draws a screen state into any Graphics, at any scale: the spectrum graph
    with the clash regions, the heat strip, flag tags, the pairs matrix, the
    ranked FLAGGED list and the glass over them. It keeps only what is worth
    keeping between two drawings at one scale (the glass and the hatching,
    resampled once per scale, and its path storage), so one painter draws on
    one thread at a time.

    A whole screen is three layers, drawn in this order: what lies under the
    glass, the overlay that follows the mouse (the hover readout and a hand
    drag's shading, always inside the graph), and the glass.
*/
class ScreenPainter
{
public:
    /** Where the painter draws: on the message thread (its images of the platform's type, as
        JUCE makes them) or on a thread of its own (software images only). */
    enum class Images
    {
        platform,
        software
    };

    explicit ScreenPainter (Images = Images::platform);

    /** The rounded corners' radius; inside them every pixel is painted opaquely. */
    static constexpr int cornerRadius = 7;

    /** All three layers: one screen as the user sees it. */
    void paint (juce::Graphics&, const ScreenState&, ScreenHits&);

    /** Where a paint lands when it is a frame of the drawing thread: the frame's pixels, which the
        graphics draws into, and the transform from the screen's points to them. The clash regions
        are then composited into the pixels directly. */
    struct FramePixels
    {
        juce::Image image;
        juce::AffineTransform pointsToPixels;
        /** The parts outside the graph as earlier frames drew them; null: every part is drawn. */
        ChromeAreas* chrome = nullptr;
    };

    /** Everything under the glass. `stillDrawn`: what paintStill draws is there already. */
    void paintUnderGlass (juce::Graphics&, const ScreenState&, ScreenHits&, bool stillDrawn = false, const FramePixels* frame = nullptr);

    /** What changes only with the size, the scale and the level range: the LCD's ground and its grid. */
    void paintStill (juce::Graphics&, const ScreenState&);
    void paintOverlay (juce::Graphics&, const ScreenState&);
    /** The glass, laid where it shows when the scale has whole pixels to a point and
        `onlyWhereItShows`; otherwise over the whole outline. */
    void paintGlass (juce::Graphics&, const ScreenState&, bool onlyWhereItShows = true);

    /** The pixels the painter keeps between drawings (the resampled glass, the hatch layers, the song's bands over time). */
    size_t bytesOfImages() const noexcept;

    /** Lets go of the glass resampled for the last scale; the next paintGlass resamples it again. */
    void releaseScaledGlass() { scaledGlass = {}; glassCover.clear(); }

    /** Where paintOverlay draws, as at most two rectangles; empty when it draws nothing. */
    static juce::RectangleList<float> overlayArea (const ScreenState&);

private:
    void clipToOutline (juce::Graphics&, const ScreenState&);
    static juce::Rectangle<int> graphClip (const ScreenState&) noexcept;
    void drawBackground (juce::Graphics&, const ScreenState&, bool stillDrawn, ChromeAreas*);
    void drawGraph (juce::Graphics&, const ScreenState&, const FramePixels*);
    void drawGrid (juce::Graphics&, const ScreenState&);
    /** Draws the settings readout right of the status line; returns where its text begins. */
    float drawSettingsReadout (juce::Graphics&, const ScreenState&, const juce::String& text);
    static juce::String settingsReadoutText (const ScreenState&);
    void drawTrace (juce::Graphics&, const ScreenState&, const float* levels, juce::Colour colour, float thickness, bool filled, const FramePixels*);
    void drawClashFill (juce::Graphics&, const ScreenState&, const float* levelsA, const float* levelsB, const float* coverageOne, const float* coverageOther,
                        const FramePixels*);
    void drawHeatStrip (juce::Graphics&, const ScreenState&);
    /** The SONG view, in place of the graph and the heat strip. */
    void drawSongView (juce::Graphics&, const ScreenState&);
    void drawBandShading (juce::Graphics&, const ScreenState&, float lowHz, float highHz, const FramePixels*);
    void drawFlagTags (juce::Graphics&, const ScreenState&, ScreenHits&);
    void drawBadge (juce::Graphics&, const ScreenState&);
    void drawHoverReadout (juce::Graphics&, const ScreenState&);
    void drawMessageBox (juce::Graphics&, const ScreenState&, const juce::String& title, const juce::String& text);
    void drawRightColumn (juce::Graphics&, const ScreenState&, ScreenHits&, ChromeAreas*);
    /** A grade's faint fill with its hatching over it, along one diagonal of device pixels. */
    const std::vector<juce::PixelARGB>& hatchDiagonal (int grade, float scale, const ScreenState&);
    const juce::Image& hatchLayer (int grade, float scale, const ScreenState&);

    /** Where a run's hatching starts, in points: one spacing or less left of the graph, on a whole device pixel. */
    static float hatchStart (const ScreenState&, int grade, float scale, float runStartX) noexcept;
    /** The top of the hatching, on a whole device pixel. */
    static float hatchTop (const ScreenState&, float scale) noexcept;

    juce::Image glassImage, scaledGlass;
    juce::RectangleList<int> glassCover;
    bool glassCoverExact = false;
    bool softwareImages = false;
    std::array<juce::Image, 2> hatchLayers;
    std::array<std::vector<juce::PixelARGB>, 2> hatchDiagonals;
    std::array<float, 2> hatchScales {};
    std::array<juce::Colour, 2> hatchColours;
    SpanCompositor compositor;
    ColumnStroker stroker;
    SongPainter songPainter;
    std::vector<juce::Point<float>> edgePoints, curvePoints;
    /** A pair's clash edges of grades 2 and 3 as the frame's stroker draws them: the points of
        every run, and where each run begins. */
    std::array<std::vector<juce::Point<float>>, 2> edgeRuns;
    std::array<std::vector<int>, 2> edgeRunStarts;
    std::vector<std::pair<int, int>> faintRuns;

    // Reused by every drawing so that it allocates no path storage in steady state.
    juce::Path tracePath, regionPath, sharedPath, shapePath;
    std::array<juce::Path, 2> edgePaths;

    juce::SharedResourcePointer<PanelLookAndFeel> look;
};

} // namespace tsl::ui

/*
 * Draws the analysis screen in three stages that paint runs in order: what lies under the glass,
 * the pointer's overlay, then the glass. A caller can run the stages apart and say that the still
 * layer is already there. What to draw comes from ScreenState, and where the clickable parts
 * landed goes out through ScreenHits. Given a FramePixels, curves, clash fills and band shading go
 * straight into that image's pixels; without one they go through juce::Graphics. Scratch paths,
 * point lists and the hatching and glass caches are members reused between calls, so one painter
 * can serve one paint at a time.
 */
#include "ui/screen/ScreenPainter.h"

#include "plugin/AnalysisSettings.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelFonts.h"
#include "ui/PanelImages.h"
#include "ui/Palette.h"
#include "ui/screen/AdviceSentences.h"
#include "ui/screen/FrequencyAxis.h"
#include "ui/screen/ValueFormatting.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
const juce::Colour badgeOrange (0xffff8a3c);
// Rust lightened by a third towards white: the band edges while AUDITION is held.
const juce::Colour auditionEdge (0xffd68663);

// Tens up to 100, hundreds up to 1000, thousands up to 10000, then 20000: 8 + 9 + 9 + 2 entries.
// The declared size has to follow the list, since an array with too few initialisers is filled up
// with zeros and would ask for a line at 0 Hz.
constexpr std::array<float, 28> gridFrequencies { 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700,
                                                  800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000 };



// Rounds position and size separately, so the right edge can differ by a pixel from the rounded
// right edge: x 10.4 and width 5.4 give 10 and 5, ending at 15, though 15.8 would round to 16.
juce::Rectangle<int> rounded (juce::Rectangle<float> area)
{
    return { juce::roundToInt (area.getX()), juce::roundToInt (area.getY()), juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) };
}

/** A ticked slot whose track the analysis has: its curve and readout row are drawn. */
bool isDrawnTrack (const ScreenState& state, int slot)
{
    // The range test has to come before the lookup, because the slot indexes the array; a negative
    // slot counts as not drawn.
    return slot >= 0 && slot < tsl::kSnapshotSlots && state.snapshot->slotPresent[static_cast<size_t> (slot)];
}

bool isMajorFrequency (float hz)
{
    // Exact comparison works because the values come from the table above, whose whole numbers a
    // float holds exactly. A computed frequency could miss by a rounding step.
    return hz == 100.0f || hz == 1000.0f || hz == 10000.0f;
}

/** The screen pixels under which an image, `cell` pixels to a screen pixel,
    has any pixel that is not fully transparent. */
juce::RectangleList<int> coveredCells (const juce::Image& image, int cell)
{
    juce::RectangleList<int> cover;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Whole cells are counted, so a partial cell at the right or bottom would be dropped.
    // paintGlass calls this when the image divides into cells exactly.
    const int columns = image.getWidth() / cell, rows = image.getHeight() / cell;

    // A cell counts as covered from its first pixel with an alpha above 0, however faint, so that
    // leaving out the other cells cannot change the picture.
    const auto covered = [&] (int x, int y)
    {
        for (int py = y * cell; py < (y + 1) * cell; ++py)
            for (int px = x * cell; px < (x + 1) * cell; ++px)
                if (pixels.getPixelColour (px, py).getAlpha() != 0)
                    return true;

        return false;
    };

    // The inner loop has no step of its own: the body moves x on, by one over an empty cell or
    // past a whole run of covered ones.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns;)
        {
            if (! covered (x, y))
            {
                ++x;
                continue;
            }

            const int start = x;

            while (x < columns && covered (x, y))
                ++x;

            // Runs are disjoint as they are found, so the list need not look for overlaps. Covered
            // cells 3, 4 and 5 of row 2 become the single rectangle { 3, 2, 3, 1 }.
            cover.addWithoutMerging ({ start, y, x - start, 1 });
        }

    return cover;
}
} // namespace

namespace
{
/** Draws an area of the chrome, or puts back its kept pixels when it shows what key says. */
template <typename Draw>
void drawArea (ChromeAreas* chrome, ChromeAreas::Area area, const juce::String& key, Draw&& draw)
{
    // A successful restore skips the drawing, so the key must change whenever something that draw
    // reads changes, or old pixels stay on the screen. Without chrome the area is drawn on each
    // call.
    if (chrome != nullptr && chrome->restore (area, key))
        return;

    draw();

    // Has to follow the drawing, so that what is kept under this key is what the key describes.
    if (chrome != nullptr)
        chrome->keep (area, key);
}

juce::String hexOf (juce::Colour colour)
{
    // The alpha is part of the text, so a header faded to 35 % gets another key than the same
    // colour at full strength. The cast keeps the bits: badgeOrange gives "ffff8a3c".
    return juce::String::toHexString (static_cast<int> (colour.getARGB()));
}

/** A cell of the pairs matrix: the grade of the pair's worst coverage, graphite when either is absent. */
juce::Colour matrixCellColour (const ScreenState& state, int slot, int otherSlot)
{
    const auto& present = state.snapshot->slotPresent;

    // Presence is tested before the worst coverage is read, so a pair with an absent track stays
    // graphite whatever its entry holds.
    if (! present[static_cast<size_t> (slot)] || ! present[static_cast<size_t> (otherSlot)])
        return palette::graphite;

    const auto& thresholds = state.snapshot->gradeThreshold;
    const float worst = state.snapshot->pairWorst[static_cast<size_t> (slot)][static_cast<size_t> (otherSlot)];
    // Tested from the highest threshold down, so the first one met decides. With thresholds of,
    // say, 0.2, 0.4 and 0.6, a worst coverage of 0.45 misses the third and meets the second:
    // amber.
    return worst >= thresholds[2] ? palette::signalRed : worst >= thresholds[1] ? palette::amber : worst >= thresholds[0] ? palette::signalGreen.withAlpha (0.55f) : palette::graphite;
}

juce::Colour matrixHeaderColour (const ScreenState& state, int slot)
{
    return state.trackColour (slot).withAlpha (state.snapshot->slotPresent[static_cast<size_t> (slot)] ? 1.0f : 0.35f);
}

/** What the matrix shows, as a key: every header's and cell's colour and every outline. */
juce::String matrixKey (const ScreenState& state)
{
    if (state.listedCount < 2)
        return "none";

    // The count leads because the cell size depends on it. Two listed tracks that are both ticked
    // give "2|", the first header, a space, its cell and "+", then "|" and the same for the
    // second.
    juce::String key (state.listedCount);

    for (int r = 0; r < state.listedCount; ++r)
    {
        const int slot = state.listedSlots[static_cast<size_t> (r)];
        key << "|" << hexOf (matrixHeaderColour (state, slot));

        for (int c = 0; c < state.listedCount; ++c)
        {
            const int otherSlot = state.listedSlots[static_cast<size_t> (c)];

            // The diagonal is left out here as it is in the drawing. The "+" stands for the
            // outline, which can change while the colours stay the same.
            if (c != r)
                key << " " << hexOf (matrixCellColour (state, slot, otherSlot)) << (state.isSlotTicked (slot) && state.isSlotTicked (otherSlot) ? "+" : "");
        }
    }

    return key;
}

/** What a FLAGGED row shows. */
struct FlaggedRowLook
{
    bool selected = false;
    int grade = 0;
    juce::String range, percent, caption;

    // The bars keep neighbouring fields apart. A selected row of grade 2 at 62 % gives "s2|", then
    // the range, "|62%|" and the caption.
    juce::String key() const { return juce::String (selected ? "s" : "") + juce::String (grade) + "|" + range + "|" + percent + "|" + caption; }
};

// Both the key and the drawing of a row take their texts from this one result, so they cannot
// disagree about what the row shows.
FlaggedRowLook flaggedRowLook (const ScreenState& state, int i)
{
    const auto& flagged = state.snapshot->flagged[static_cast<size_t> (i)];
    // Clamped before rounding, so the text stays within 0 and 100: a fraction of 0.624 gives 62,
    // one of 1.2 gives 100.
    const int percent = juce::roundToInt (juce::jlimit (0.0f, 1.0f, flagged.coveredFraction) * 100.0f);
    // A row is marked when the selected band matches it and was not flagged as set by hand. In the
    // song view the caption gives the entry's spans in the song instead of its tracks.
    return { state.bandSelected && ! state.bandByHand && state.matches (flagged), flagged.grade, formatRange (flagged.lowHz, flagged.highHz),
             juce::String (percent) + "%", state.songView ? state.songSpansText (flagged) : flagCaption (state.tracks, flagged) };
}
} // namespace

// Narrows the clip of g for good, so callers hold a ScopedSaveState around it; otherwise the
// outline would go on clipping whatever is drawn later. It overwrites shapePath, which drawTrace
// also uses as scratch.
void ScreenPainter::clipToOutline (juce::Graphics& g, const ScreenState& state)
{
    shapePath.clear();
    shapePath.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (state.width), static_cast<float> (state.height), static_cast<float> (cornerRadius));
    g.reduceClipRegion (shapePath);
}

// The clip stops 1.5 points above the graph's floor before rounding: a height of 200.2 gives
// 198.7, so 199. The maximum keeps the height of a very low graph from going below 0.
juce::Rectangle<int> ScreenPainter::graphClip (const ScreenState& state) noexcept
{
    // The graph lies well inside the rounded corners, so a plain rectangle clip draws the same
    // pixels; under the outline's curved clip every fill would be intersected with it line by line.
    return { juce::roundToInt (state.area.graph.getX()), juce::roundToInt (state.area.graph.getY()),
             juce::roundToInt (state.area.graph.getWidth()), juce::roundToInt (std::max (state.area.graph.getHeight() - 1.5f, 0.0f)) };
}

// Reads the state's size, axes and level range but nothing of the measured levels, so a caller may
// keep the result and pass stillDrawn to paintUnderGlass for as long as those hold. The fill comes
// after the clip, which leaves the pixels outside the rounded corners untouched.
void ScreenPainter::paintStill (juce::Graphics& g, const ScreenState& state)
{
    if (! state.hasRoomToDraw())
        return;

    const juce::Graphics::ScopedSaveState still (g);
    clipToOutline (g, state);
    g.fillAll (palette::soot);
    drawGrid (g, state);
}

void ScreenPainter::drawBackground (juce::Graphics& g, const ScreenState& state, bool stillDrawn, ChromeAreas* chrome)
{
    if (! stillDrawn)
        paintStill (g, state);

    const juce::Graphics::ScopedSaveState background (g);
    clipToOutline (g, state);

    // Left out while the FFT size is 0; the status line may then run to the graph's right edge.
    const auto readout = state.snapshot->fftSize > 0 ? settingsReadoutText (state) : juce::String();
    const auto status = state.statusText();

    // One key covers both texts because the readout's left edge decides how much of the status
    // line fits: a change in either one has to redraw both.
    drawArea (chrome, ChromeAreas::status, status + "\n" + readout, [&]
    {
        // The ticked names end, with an ellipsis, before the settings readout begins.
        const float statusRight = readout.isNotEmpty() ? drawSettingsReadout (g, state, readout) - 12.0f : state.area.graph.getRight();
        // Set after the readout, which leaves its own colour and font in g.
        g.setColour (palette::lcdInk);
        g.setFont (makePanelFont ("Medium", 11.0f));
        g.drawText (status, juce::Rectangle<float> (state.area.status.getX(), state.area.status.getY(), std::max (statusRight - state.area.status.getX(), 0.0f), state.area.status.getHeight()),
                    juce::Justification::centredLeft, true);
    });
}

void ScreenPainter::drawGraph (juce::Graphics& g, const ScreenState& state, const FramePixels* frame)
{
    const juce::Graphics::ScopedSaveState graphClipped (g);
    g.reduceClipRegion (graphClip (state));

    if (frame != nullptr)
    {
        // The frame is passed as const but its pixels are written here. The compositor is handed
        // the clip in points together with the transform, the stroker the clip already in pixels.
        auto& image = const_cast<juce::Image&> (frame->image);
        compositor.begin (image, frame->pointsToPixels, graphClip (state));
        stroker.begin (image, frame->pointsToPixels, graphClip (state).transformedBy (frame->pointsToPixels));
    }

    // Drawn first, so the clash fills and the other curves lie over it.
    drawTrace (g, state, state.snapshot->ownLevelDb.data(), palette::sage.withAlpha (0.45f), 1.0f, true, frame);

    // With a focused slot the graph compares that slot with the rest: one fill with coverage in
    // one direction, hence the null, then two curves with the slot's on top. The return keeps the
    // pairs and ticked curves out. With focusOn set but a negative slot, drawing goes on with the
    // pairs.
    if (state.snapshot->focusOn && state.snapshot->focusSlot >= 0)
    {
        const auto focus = static_cast<size_t> (state.snapshot->focusSlot);
        drawClashFill (g, state, state.snapshot->slotLevelDb[focus].data(), state.snapshot->restLevelDb.data(), state.snapshot->focusCoverage.data(), nullptr, frame);
        drawTrace (g, state, state.snapshot->restLevelDb.data(), palette::sage, 1.6f, false, frame);
        drawTrace (g, state, state.snapshot->slotLevelDb[focus].data(), state.trackColour (state.snapshot->focusSlot), 2.0f, false, frame);
        return;
    }

    // The fills of the pairs come before the curves, so that no fill tints a curve that bounds it.
    for (int pairIndex = 0; pairIndex < state.snapshot->pairCount; ++pairIndex)
    {
        const auto& pair = state.snapshot->pairs[static_cast<size_t> (pairIndex)];
        drawClashFill (g, state, state.snapshot->slotLevelDb[static_cast<size_t> (pair.slotA)].data(), state.snapshot->slotLevelDb[static_cast<size_t> (pair.slotB)].data(),
                       pair.coverageAB.data(), pair.coverageBA.data(), frame);
    }

    // Runs backwards so that the first ticked track is drawn last and lies on top where curves
    // cross.
    for (int j = state.snapshot->tickedCount - 1; j >= 0; --j)
    {
        const int slot = state.snapshot->tickedSlots[static_cast<size_t> (j)];

        if (isDrawnTrack (state, slot))
            drawTrace (g, state, state.snapshot->slotLevelDb[static_cast<size_t> (slot)].data(), state.trackColour (slot), 2.0f, false, frame);
    }
}

void ScreenPainter::drawSongView (juce::Graphics& g, const ScreenState& state)
{
    const juce::Graphics::ScopedSaveState song (g);
    clipToOutline (g, state);

    // Over the graph's grid and its scales, which the still layer holds.
    const auto& area = state.area;
    g.setColour (palette::soot);
    g.fillRect (juce::Rectangle<float>::leftTopRightBottom (4.0f, area.status.getBottom() + 2.0f, area.graph.getRight() + 6.0f, area.hint.getY() - 2.0f));

    const auto& grid = area.songGrid;
    const auto seconds = state.songSecondsShown();
    const auto font = makePanelFont ("Medium", 10.0f);

    // state.song is dereferenced here and for the lanes below, so the song view needs a song to be
    // set, even an empty one. The grid needs at least two bands.
    if (state.snapshot->bandCount > 1)
        songPainter.drawGrid (g, grid, *state.song, *state.snapshot, seconds);

    SongPainter::drawFrequencyAxis (g, grid, grid.getX() - 6.0f, font);
    SongPainter::drawTimeMarks (g, grid, seconds, font);

    const int rows = state.flaggedRowsShown();

    // One lane for each FLAGGED row shown, numbered from 1 in the list's order, so lane 3 belongs
    // to entry 2 of the snapshot.
    for (int i = 0; i < rows; ++i)
    {
        const auto& flagged = state.snapshot->flagged[static_cast<size_t> (i)];
        const SongLane lane { juce::String (i + 1) + "  " + flagCaption (state.tracks, flagged), flagged.grade, state.songSpansOf (flagged), ! state.song->empty() };
        const auto laneArea = state.songLaneArea (i);
        SongPainter::drawLane (g, laneArea, area.songCaption.withY (laneArea.getY() - 1.0f), lane, seconds, state.song->windowSeconds, font);
    }

    // A negative position means stopped or unknown and draws no line. Otherwise the line runs
    // through the lanes to the foot of the last one, or to the grid's foot when there are none.
    if (state.playHeadSeconds >= 0.0)
    {
        const auto x = SongPainter::xOf (grid, state.playHeadSeconds, seconds);
        g.setColour (palette::lcdInk);
        const auto bottom = rows > 0 ? state.songLaneArea (rows - 1).getBottom() : grid.getBottom();
        g.fillRect (juce::Rectangle<float> (x - 0.5f, grid.getY(), 1.0f, bottom - grid.getY()));
    }
}

// Sums the caches this painter makes for itself; the unscaled glass image it loaded is not in the
// sum. An image not made yet counts as 0.
size_t ScreenPainter::bytesOfImages() const noexcept
{
    const auto bytes = [] (const juce::Image& image)
    {
        return image.isValid() ? static_cast<size_t> (image.getWidth()) * static_cast<size_t> (image.getHeight()) * (image.getFormat() == juce::Image::RGB ? 3u : 4u) : 0u;
    };

    return bytes (scaledGlass) + bytes (hatchLayers[0]) + bytes (hatchLayers[1]) + songPainter.bytesOfImages();
}

ScreenPainter::ScreenPainter (Images images) : glassImage (loadPanelImage ("screen_glass")), softwareImages (images == Images::software) {}

void ScreenPainter::paint (juce::Graphics& g, const ScreenState& state, ScreenHits& hits)
{
    paintUnderGlass (g, state, hits);
    paintOverlay (g, state);
    paintGlass (g, state);
}

void ScreenPainter::paintUnderGlass (juce::Graphics& g, const ScreenState& state, ScreenHits& hits, bool stillDrawn, const FramePixels* frame)
{
    // Cleared before the early return, so a screen without room leaves no rectangles of an earlier
    // drawing to be clicked.
    hits = {};

    if (! state.hasRoomToDraw())
        return;

    auto* chrome = frame != nullptr ? frame->chrome : nullptr;

    // Has to come before drawBackground, whose status line is the first area to be restored or
    // kept.
    if (chrome != nullptr)
        chrome->begin (const_cast<juce::Image&> (frame->image), frame->pointsToPixels, state);

    drawBackground (g, state, stillDrawn, chrome);

    // The song view takes the graph's place even when there are bands. With 0 or 1 bands and no
    // song view neither is drawn, and drawTrace is never reached without a first band.
    if (state.songView)
        drawSongView (g, state);
    else if (state.snapshot->bandCount > 1)
        drawGraph (g, state, frame);

    const juce::Graphics::ScopedSaveState laterElements (g);
    clipToOutline (g, state);

    if (state.songView)
        drawBadge (g, state);
    else if (state.snapshot->bandCount > 1)
    {
        drawHeatStrip (g, state);

        // While a drag is going on, paintOverlay shades the dragged band instead; shading here as
        // well would dim the graph twice.
        if (state.bandSelected && ! state.dragging)
            drawBandShading (g, state, state.selectedLowHz, state.selectedHighHz, frame);

        // After the shading, so that tags outside the selected band stay at full strength.
        drawFlagTags (g, state, hits);
        drawBadge (g, state);
    }

    if (const auto [title, text] = state.messageBox(); title.isNotEmpty())
        drawMessageBox (g, state, title, text);

    const auto [hint, bright] = state.hintText();

    // The sign in front of the key records the colour, since the same text may be shown bright or
    // dim. The captures are named anew because C++17 does not let a lambda capture a structured
    // binding directly.
    drawArea (chrome, ChromeAreas::hint, (bright ? "+" : "-") + hint, [&, &text = hint, shown = bright]
    {
        g.setColour (shown ? palette::lcdInk : palette::sage);
        g.setFont (makePanelFont ("Medium", 11.2f));
        g.drawFittedText (text, rounded (state.area.hint), juce::Justification::topLeft, 2, 1.0f);
    });

    drawRightColumn (g, state, hits, chrome);
}

// Draws what follows the pointer. Whatever is added here has to be added to overlayArea too, which
// names the places this touches.
void ScreenPainter::paintOverlay (juce::Graphics& g, const ScreenState& state)
{
    if (state.snapshot->bandCount <= 1 || ! state.hasRoomToDraw() || state.songView)
        return;

    // The drag may run either way: minimum and maximum turn its two ends into a low and a high
    // edge. There is no frame, so the shading goes through g.
    if (state.dragging)
        drawBandShading (g, state, state.xToFrequency (std::min (state.dragCurrentX, state.dragStartX)), state.xToFrequency (std::max (state.dragCurrentX, state.dragStartX)),
                         nullptr);

    drawHoverReadout (g, state);
}

juce::RectangleList<float> ScreenPainter::overlayArea (const ScreenState& state)
{
    juce::RectangleList<float> areas;
    const auto& graph = state.area.graph;

    if (state.snapshot->bandCount <= 1 || ! state.hasRoomToDraw() || state.songView)
        return areas;

    // The shading dims both sides of the dragged band, and these change with each move, so the
    // whole graph counts as touched.
    if (state.dragging)
    {
        areas.add (graph);
        return areas;
    }

    if (! graph.contains (state.hoverPos))
        return areas;

    // The readout's rows: one per drawn ticked track and the frequency, upwards from its foot.
    int rows = 1;
    // Counts with the same test drawHoverReadout uses to skip a track; a different test here would
    // make the box too high or too low.
    for (int j = 0; j < state.snapshot->tickedCount; ++j)
        rows += isDrawnTrack (state, state.snapshot->tickedSlots[static_cast<size_t> (j)]) ? 1 : 0;

    // The same side and offsets as in drawHoverReadout: right of the pointer in the left half of
    // the graph, left of it in the right half.
    const float x = state.hoverPos.x < graph.getX() + graph.getWidth() * 0.5f ? state.hoverPos.x + 8.0f : state.hoverPos.x - 128.0f;
    const float foot = graph.getBottom() - 18.0f - (state.auditionHeld ? 22.0f : 0.0f) + 12.0f;
    // Rows are 13 points high and stack upwards. With the graph's floor at 300 and no audition,
    // the foot is 294; two tracks and the frequency make three rows, so the top is 255.
    const float top = foot - 13.0f * static_cast<float> (rows);
    areas.addWithoutMerging ({ state.hoverPos.x, graph.getY(), 1.0f, graph.getHeight() });
    // The box starts 5 points right of the pointer or ends 5 points left of it, so it cannot
    // overlap the line above and needs no merging.
    areas.addWithoutMerging ({ x - 3.0f, top, 126.0f, foot - top });
    return areas;
}

void ScreenPainter::paintGlass (juce::Graphics& g, const ScreenState& state, bool onlyWhereItShows)
{
    if (! glassImage.isValid() || ! state.hasRoomToDraw())
        return;

    // Resampled once per display scale, then laid on pixel for pixel.
    const auto screenWidth = static_cast<float> (state.width), screenHeight = static_cast<float> (state.height);
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pixelsPerPoint = juce::roundToInt (scale);
    // True for scales such as 1 or 2, false for 1.25 or 1.5, where a screen pixel does not end on
    // a device pixel.
    const bool wholePixels = pixelsPerPoint >= 1 && static_cast<float> (pixelsPerPoint) == scale;
    const int pixelsWide = juce::roundToInt (screenWidth * scale), pixelsHigh = juce::roundToInt (screenHeight * scale);

    if (pixelsWide <= 0 || pixelsHigh <= 0)
        return;

    // The scaled glass and its cover are made together and kept until the pixel size changes, so a
    // plain repaint does no resampling and no scan of the pixels.
    if (scaledGlass.getWidth() != pixelsWide || scaledGlass.getHeight() != pixelsHigh)
    {
        // Off the message thread the glass is a software image of the painter's own, never the
        // cached image the message thread draws (of the platform's type, with JUCE 8 on Windows a
        // Direct2D one).
        const auto source = softwareImages ? juce::SoftwareImageType().convert (glassImage).createCopy() : glassImage;
        scaledGlass = source.getWidth() == pixelsWide && source.getHeight() == pixelsHigh
                        ? source
                        : source.rescaled (pixelsWide, pixelsHigh, juce::Graphics::highResamplingQuality);

        // Where a whole number of pixels makes a screen pixel, the glass can be laid only where it
        // is not fully transparent: blending a transparent pixel leaves the one beneath as it was.
        glassCoverExact = wholePixels && pixelsWide == state.width * pixelsPerPoint && pixelsHigh == state.height * pixelsPerPoint;
        // An empty cover here means unknown, not transparent: glassCoverExact tells the two apart
        // before the cover is used as a clip.
        glassCover = glassCoverExact ? coveredCells (scaledGlass, pixelsPerPoint) : juce::RectangleList<int>();
    }

    // The cover is a list of rectangles, cheap to intersect with the plain clip the paint
    // starts from and costly with the outline's curved one, so it is applied first.
    const juce::Graphics::ScopedSaveState glassClip (g);

    // Without an exact cover the whole glass is drawn, which gives the same picture at more cost.
    if (glassCoverExact && onlyWhereItShows)
        g.reduceClipRegion (glassCover);

    clipToOutline (g, state);
    // Undoes the display's scale so that image pixels meet device pixels: 800 pixels for 400
    // points are drawn at 0.5, which a display scale of 2 brings back to 1.
    g.drawImageTransformed (scaledGlass, juce::AffineTransform::scale (screenWidth / static_cast<float> (pixelsWide), screenHeight / static_cast<float> (pixelsHigh)));
}

// Returns the colours of one period of the 45-degree hatching: a pixel takes the entry for its x +
// y modulo the period, so one row of colours describes the whole pattern. The reference points
// into a member that a later call with another scale or colour rewrites.
const std::vector<juce::PixelARGB>& ScreenPainter::hatchDiagonal (int grade, float scale, const ScreenState& state)
{
    // The fill's alpha and the lines' alpha compound as two layers of the same colour would.
    const size_t index = grade >= 3 ? 1 : 0;
    const auto colour = state.gradeColour (grade);
    auto& diagonal = hatchDiagonals[index];

    // The cached colours hold for one scale and one grade colour; a change of either rebuilds
    // them.
    if (! diagonal.empty() && hatchScales[index] == scale && hatchColours[index] == colour)
        return diagonal;

    const float spacing = grade >= 3 ? 5.0f : 9.0f;
    // Grade 2 at scale 2 gives 9 x 2 = 18 pixels. At least 1, because the period is later used as
    // a divisor.
    const int period = juce::jmax (1, juce::roundToInt (spacing * scale));
    juce::Image tile (juce::Image::SingleChannel, period, period, true, juce::SoftwareImageType());
    {
        juce::Graphics tg (tile);
        const float side = static_cast<float> (period);
        juce::Path lines;

        // These lines satisfy x + y = 0, one side and two sides. The tile needs the ones through
        // its corners as well, so that the soft edge of a line is complete where the pattern
        // repeats.
        for (const float corner : { 0.0f, side, 2.0f * side })
            lines.addLineSegment ({ corner + 2.0f, -2.0f, -2.0f, corner + 2.0f }, scale);

        tg.setColour (juce::Colours::white);
        tg.fillPath (lines);
    }

    const float fillAlpha = grade >= 3 ? 0.4f : 0.3f;
    const float lineAlpha = grade >= 3 ? 0.6f : 0.45f;
    diagonal.resize (static_cast<size_t> (period));

    for (int i = 0; i < period; ++i)
    {
        // The first row of the tile is enough, since coverage depends on x + y alone.
        const float line = lineAlpha * tile.getPixelAt (i, 0).getFloatAlpha();
        diagonal[static_cast<size_t> (i)] = colour.withAlpha (1.0f - (1.0f - fillAlpha) * (1.0f - line)).getPixelARGB();
    }

    hatchScales[index] = scale;
    hatchColours[index] = colour;
    // Empties the matching layer, so that hatchLayer finds a wrong size and builds it from the new
    // colours. Without this, a new colour at an unchanged size would go unnoticed.
    hatchLayers[index] = {};
    return diagonal;
}

const juce::Image& ScreenPainter::hatchLayer (int grade, float scale, const ScreenState& state)
{
    // The hatching over the whole graph, one spacing wider, at the display's resolution, so that
    // filling with it resamples nothing.
    const auto& diagonal = hatchDiagonal (grade, scale, state);
    auto& layer = hatchLayers[grade >= 3 ? 1 : 0];
    const float spacing = grade >= 3 ? 5.0f : 9.0f;
    const int period = static_cast<int> (diagonal.size());
    // Two spacings wider than the graph, since hatchStart may place the layer up to one spacing
    // left of it, plus a pixel for rounding.
    const int width = juce::roundToInt ((state.area.graph.getWidth() + 2.0f * spacing) * scale) + 1;
    const int height = static_cast<int> (std::ceil ((state.area.graph.getBottom() - hatchTop (state, scale)) * scale));

    if (layer.getWidth() != width || layer.getHeight() != height)
    {
        // Created uncleared because the loops below write every pixel of it.
        layer = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
        {
            // Rows of a software ARGB image are PixelARGB values, so the premultiplied colours can
            // be stored as they are.
            auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

            for (int x = 0; x < width; ++x)
                row[x] = diagonal[static_cast<size_t> ((x + y) % period)];
        }
    }

    return layer;
}

float ScreenPainter::hatchStart (const ScreenState& state, int grade, float scale, float runStartX) noexcept
{
    // The lines run through (x0 - graph height + n spacing, graph bottom); the layer's lines cross
    // its top-left corner.
    const auto& graph = state.area.graph;
    const float spacing = grade == 2 ? 9.0f : 5.0f;
    // Along a hatching line x + y is constant, so the line through (runStartX - graph height,
    // graph bottom) meets hatchTop at this x.
    const float lattice = runStartX - graph.getHeight() + graph.getBottom() - hatchTop (state, scale);
    // Shifts the layer by whole spacings to just left of the graph, then onto a device pixel. With
    // the graph at x 50, spacing 9 and lattice 100, fmod (50 + 576, 9) is 5, so the layer starts
    // at 50 - 9 + 5 = 46, six spacings left of 100. The added 64 spacings keep fmod's argument
    // positive for a run that starts a little left of the graph.
    return std::round ((graph.getX() - spacing + std::fmod (lattice - graph.getX() + spacing * 64.0f, spacing)) * scale) / scale;
}

float ScreenPainter::hatchTop (const ScreenState& state, float scale) noexcept
{
    // Down to a whole device row, so the layer is not resampled vertically: a graph top of 20.3 at
    // scale 2 gives 40 / 2 = 20.
    return std::floor (state.area.graph.getY() * scale) / scale;
}

void ScreenPainter::drawGrid (juce::Graphics& g, const ScreenState& state)
{
    const auto& graph = state.area.graph;

    for (const float hz : gridFrequencies)
    {
        g.setColour (isMajorFrequency (hz) ? palette::gunmetal : palette::graphite);
        // Moved back by half its width, so that the line is centred on its frequency.
        g.fillRect (juce::Rectangle<float> (state.frequencyToX (hz) - 0.5f, graph.getY(), 1.0f, graph.getHeight()));
    }

    g.setColour (palette::sage);
    g.setFont (makeMonoFont (10.0f));
    const float labelTop = state.area.heatStrip.getBottom() + 3.0f;

    for (const auto& label : frequencyAxis::labels)
        g.drawText (label.text, juce::Rectangle<float> (state.frequencyToX (label.hz) - 20.0f, labelTop, 40.0f, 12.0f), juce::Justification::centred, false);

    // Counts down from 0 in steps of 12 for as long as the level is within the range: a range of
    // 60 ends with a line at -60, one of 50 at -48.
    for (int level = 0; static_cast<float> (level) >= -state.dbRange; level -= 12)
    {
        const float y = state.levelToY (static_cast<float> (level));
        g.setColour (level == 0 ? palette::gunmetal : palette::graphite);
        g.fillRect (juce::Rectangle<float> (graph.getX(), y - 0.5f, graph.getWidth(), 1.0f));
        g.setColour (palette::sage);
        g.drawText (juce::String (level), juce::Rectangle<float> (graph.getX() - 40.0f, y - 6.0f, 34.0f, 12.0f), juce::Justification::centredRight, false);
    }
}

juce::String ScreenPainter::settingsReadoutText (const ScreenState& state)
{
    const auto settings = state.settings;
    // The time between analysis steps: a hop of 512 at 48000 Hz is 10.67 ms, shown as 11. The
    // maximum avoids dividing by a rate of 0.
    const int hopMs = juce::roundToInt (static_cast<float> (state.snapshot->hopSize) * 1000.0f / std::max (state.snapshot->sampleRate, 1.0f));

    juce::String text;
    text << formatOneDecimal (state.snapshot->binHz) << " Hz   " << hopMs << " ms";

    // Settings without readout texts are skipped, and so are those whose present choice has an
    // empty text, which would otherwise leave a gap.
    for (const auto& setting : kAnalysisSettings)
        if (setting.readoutTexts != nullptr)
            if (const juce::String item (choiceText (setting, setting.readoutTexts, settings)); item.isNotEmpty())
                text << "   " << item;

    if (const auto load = state.loadText(); load.isNotEmpty())
        text << "   " << load;

    return text;
}

// Returns where the text begins, so that drawBackground can end the status line before it.
float ScreenPainter::drawSettingsReadout (juce::Graphics& g, const ScreenState& state, const juce::String& text)
{
    const float left = state.area.graph.getRight() - 170.0f;
    const float right = state.area.pairsPanel.getRight();
    const auto font = makeMonoFont (9.6f);
    g.setColour (palette::sage);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (left, state.area.status.getY(), std::max (right - left, 0.0f), state.area.status.getHeight()),
                juce::Justification::centredRight, false);
    // The text is right-aligned, so it starts its own width before the right edge. A text wider
    // than the field is taken to start at the field's left edge.
    return std::max (left, right - measureTextWidth (font, text));
}

void ScreenPainter::drawTrace (juce::Graphics& g, const ScreenState& state, const float* levels, juce::Colour colour, float thickness, bool filled,
                               const FramePixels* frame)
{
    // At least one band is needed, as the path starts from band 0. Below 40 bands the corners are
    // rounded by 9 points, below 80 by 5, and from 80 on the line stays as it is.
    const int bands = state.snapshot->bandCount;
    tracePath.clear();
    tracePath.startNewSubPath (state.frequencyToX (state.snapshot->bandCentreHz[0]), state.levelToY (levels[0]));

    for (int k = 1; k < bands; ++k)
        tracePath.lineTo (state.frequencyToX (state.snapshot->bandCentreHz[static_cast<size_t> (k)]), state.levelToY (levels[k]));

    // Coarse layouts get rounded corners; fine ones are dense enough as polylines.
    const juce::Path& curve = bands < 80 ? (shapePath = tracePath.createPathWithRoundedCorners (bands < 40 ? 9.0f : 5.0f)) : tracePath;

    if (frame != nullptr)
    {
        // Into the frame's pixels: the curve as line segments, as fine as JUCE flattens it on the device.
        curvePoints.clear();
        const auto& graph = state.area.graph;

        // A filled curve gets the graph's lower left corner as an extra first point; the
        // first-segment test and the stroke below both allow for it.
        if (filled)
            curvePoints.emplace_back (graph.getX(), graph.getBottom());

        // The tolerance is divided by the scale because the curve is flattened in points: at scale
        // 2 it is halved in points and so stays the same in pixels.
        for (juce::PathFlatteningIterator i (curve, {}, juce::Path::defaultToleranceForMeasurement / frame->pointsToPixels.mat00); i.next();)
        {
            // True for the first segment alone, which gives its start as well as its end; later
            // segments start where the last one ended.
            if (curvePoints.size() == (filled ? 1u : 0u))
                curvePoints.emplace_back (i.x1, i.y1);

            curvePoints.emplace_back (i.x2, i.y2);
        }

        // A fill is the region under the curve closed along the graph's floor, as the path closes it.
        if (filled)
        {
            curvePoints.emplace_back (graph.getRight(), graph.getBottom());
            compositor.fillUnder (curvePoints.data(), static_cast<int> (curvePoints.size()), graph.getBottom(),
                                  { colour.withAlpha (static_cast<juce::uint8> (0x1a)).getPixelARGB() });
        }

        // Leaves out the two corner points of a filled curve, which would draw lines down to the
        // floor. 100 curve points make a list of 102, stroked from index 1 for 100 points.
        stroker.stroke (curvePoints.data() + (filled ? 1 : 0), static_cast<int> (curvePoints.size()) - (filled ? 2 : 0), thickness,
                        colour.getPixelARGB(), ColumnStroker::Ends::round);
        return;
    }

    if (filled)
    {
        // A copy is closed for the fill, because the curve itself must stay open for the stroke.
        regionPath = curve;
        regionPath.lineTo (state.area.graph.getRight(), state.area.graph.getBottom());
        regionPath.lineTo (state.area.graph.getX(), state.area.graph.getBottom());
        regionPath.closeSubPath();
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x1a)));
        g.fillPath (regionPath);
    }

    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Fills the area under both of two curves wherever one covers the other. Neighbouring bands of one
// grade form a run: grade 1 is filled faintly, grades 2 and 3 are hatched and get a line along the
// top.
void ScreenPainter::drawClashFill (juce::Graphics& g, const ScreenState& state, const float* levelsA, const float* levelsB, const float* coverageOne,
                                   const float* coverageOther, const FramePixels* frame)
{
    const int bands = state.snapshot->bandCount;
    const auto& graph = state.area.graph;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The worse of the two directions decides the grade; a null second direction counts as 0.
    const auto gradeAt = [&] (int k) { return state.gradeOf (std::max (coverageOther != nullptr ? coverageOther[k] : 0.0f, coverageOne[k])); };
    // The lower of the two levels bounds the area that lies under both curves.
    const auto lowerLevelY = [&] (int k) { return state.levelToY (std::min (levelsA[k], levelsB[k])); };

    // The faint grade-1 fills and the edges of each grade are gathered over all runs and drawn once;
    // the hatched fills go run by run, since each run's hatching starts at its own left edge.
    sharedPath.clear();
    faintRuns.clear();
    for (auto& edges : edgePaths)
        edges.clear();

    for (size_t k = 0; k < edgeRuns.size(); ++k)
    {
        edgeRuns[k].clear();
        edgeRunStarts[k].clear();
    }

    // A run's upper edge: from its left edge along the band centres to its right edge.
    const auto runEdge = [&] (int i, int j)
    {
        // The level is held flat from the first band's lower edge to its centre and from the last
        // band's centre to its upper edge, so even a run of one band has a width and three points.
        // Each call overwrites edgePoints.
        edgePoints.clear();
        edgePoints.emplace_back (state.frequencyToX (state.snapshot->bandLowHz[static_cast<size_t> (i)]), lowerLevelY (i));

        for (int k = i; k <= j; ++k)
            edgePoints.emplace_back (state.frequencyToX (state.snapshot->bandCentreHz[static_cast<size_t> (k)]), lowerLevelY (k));

        edgePoints.emplace_back (state.frequencyToX (state.snapshot->bandHighHz[static_cast<size_t> (j)]), lowerLevelY (j));
    };

    // Steps from run to run: the body moves i past the band or run it handled. Grades 0, 2, 2, 1
    // give the runs 1 to 2 and 3 to 3.
    for (int i = 0; i < bands;)
    {
        const int grade = gradeAt (i);

        if (grade == 0)
        {
            ++i;
            continue;
        }

        int j = i;
        while (j + 1 < bands && gradeAt (j + 1) == grade)
            ++j;

        runEdge (i, j);
        const float x0 = edgePoints.front().x, x1 = edgePoints.back().x;

        if (grade > 1 && frame != nullptr)
        {
            // Grades 2 and 3 use entries 0 and 1 of the edge lists.
            const auto k = static_cast<size_t> (grade - 2);
            // Taken before the points are added, so it is the index of this run's first point in
            // the shared list.
            edgeRunStarts[k].push_back (static_cast<int> (edgeRuns[k].size()));
            edgeRuns[k].insert (edgeRuns[k].end(), edgePoints.begin(), edgePoints.end());
        }
        else if (grade > 1)
        {
            auto& edges = edgePaths[static_cast<size_t> (grade - 2)];
            edges.startNewSubPath (edgePoints.front());

            for (size_t p = 1; p < edgePoints.size(); ++p)
                edges.lineTo (edgePoints[p]);
        }

        if (grade > 1)
        {
            // The faint fill and the 45-degree hatching over it in one pass.
            const float start = hatchStart (state, grade, scale, x0);
            const float top = hatchTop (state, scale);

            if (frame != nullptr)
            {
                const auto& diagonal = hatchDiagonal (grade, scale, state);
                const auto origin = compositor.toPixels ({ start, top });
                const int period = static_cast<int> (diagonal.size());
                // The offset cancels the origin's own x + y: an origin at pixel (120, 40) gives
                // -160. This is the counterpart of hatchLayer, which counts its diagonals from its
                // top-left corner.
                const SpanCompositor::Fill hatch { {}, diagonal.data(), period, -(juce::roundToInt (origin.x) + juce::roundToInt (origin.y)) };
                compositor.fillUnder (edgePoints.data(), static_cast<int> (edgePoints.size()), graph.getBottom(), hatch);
            }
            else
            {
                regionPath.clear();
                regionPath.startNewSubPath (x0, graph.getBottom());

                for (const auto& point : edgePoints)
                    regionPath.lineTo (point);

                regionPath.lineTo (x1, graph.getBottom());
                regionPath.closeSubPath();

                // Drawn as an image through the region's clip rather than as a tiled fill, whose per-pixel
                // wrap-around costs several times the blend; the layer is wide enough never to wrap.
                const juce::Graphics::ScopedSaveState hatchClip (g);
                g.reduceClipRegion (regionPath);
                // Resets the opacity that the colour last set in g would otherwise bring to the
                // image.
                g.setOpacity (1.0f);
                g.drawImageTransformed (hatchLayer (grade, scale, state), juce::AffineTransform::scale (1.0f / scale).translated (start, top));
            }
        }
        else if (frame != nullptr)
        {
            // Kept as band numbers, because edgePoints is overwritten by the next run; runEdge
            // works the points out again below.
            faintRuns.emplace_back (i, j);
        }
        else
        {
            // The runs share no bands, so they can be separate closed shapes in one path and be
            // filled in one go.
            sharedPath.startNewSubPath (x0, graph.getBottom());

            for (const auto& point : edgePoints)
                sharedPath.lineTo (point);

            sharedPath.lineTo (x1, graph.getBottom());
            sharedPath.closeSubPath();
        }

        i = j + 1;
    }

    const auto faint = state.gradeColour (1).withAlpha (0.2f);

    for (const auto& [i, j] : faintRuns)
    {
        runEdge (i, j);
        compositor.fillUnder (edgePoints.data(), static_cast<int> (edgePoints.size()), graph.getBottom(), { faint.getPixelARGB() });
    }

    // Filled when drawing through g; with a frame this path and the edge paths stay empty, and the
    // run lists are used instead. So both ways can stand below one another without drawing twice.
    if (! sharedPath.isEmpty())
    {
        g.setColour (faint);
        g.fillPath (sharedPath);
    }

    for (int grade = 2; grade <= 3; ++grade)
    {
        const auto k = static_cast<size_t> (grade - 2);

        if (const auto& edges = edgePaths[k]; ! edges.isEmpty())
        {
            g.setColour (state.gradeColour (grade));
            g.strokePath (edges, juce::PathStrokeType (1.6f));
        }

        // A run's edge ends flat at the run's sides, as a stroke of its path ends.
        for (size_t r = 0; r < edgeRunStarts[k].size(); ++r)
        {
            const auto start = edgeRunStarts[k][r];
            // A run ends where the next one starts, the last one at the end of the list: starts 0
            // and 5 in a list of 12 points give 0 to 5 and 5 to 12.
            const auto end = r + 1 < edgeRunStarts[k].size() ? edgeRunStarts[k][r + 1] : static_cast<int> (edgeRuns[k].size());
            stroker.stroke (edgeRuns[k].data() + start, end - start, 1.6f, state.gradeColour (grade).getPixelARGB(), ColumnStroker::Ends::flat);
        }
    }
}

void ScreenPainter::drawHeatStrip (juce::Graphics& g, const ScreenState& state)
{
    const auto& strip = state.area.heatStrip;
    g.setColour (palette::graphite);
    g.fillRect (strip);

    for (int k = 0; k < state.snapshot->bandCount; ++k)
    {
        const auto band = static_cast<size_t> (k);
        float coverage = 0.0f;

        // With focusOn set but no slot the coverage is 0, so the strip stays bare. Without focus
        // the highest coverage over the pairs, in either direction, decides.
        if (state.snapshot->focusOn)
            coverage = state.snapshot->focusSlot >= 0 ? state.snapshot->focusCoverage[band] : 0.0f;
        else
            for (int pairIndex = 0; pairIndex < state.snapshot->pairCount; ++pairIndex)
                coverage = std::max ({ coverage, state.snapshot->pairs[static_cast<size_t> (pairIndex)].coverageAB[band], state.snapshot->pairs[static_cast<size_t> (pairIndex)].coverageBA[band] });

        const int grade = state.gradeOf (coverage);

        if (grade == 0)
            continue;

        const float x0 = state.frequencyToX (state.snapshot->bandLowHz[band]), x1 = state.frequencyToX (state.snapshot->bandHighHz[band]);
        g.setColour (state.gradeColour (grade));
        // The extra half point closes the seam to the next band, and the minimum of 1 keeps very
        // narrow bands visible. Grade 1 fills just the top 3 points, so it differs from the others
        // by height as well as colour.
        g.fillRect (juce::Rectangle<float> (x0, strip.getY(), std::max (x1 - x0 + 0.5f, 1.0f), grade == 1 ? 3.0f : strip.getHeight()));
    }
}

void ScreenPainter::drawBandShading (juce::Graphics& g, const ScreenState& state, float low, float high, const FramePixels* frame)
{
    const auto& graph = state.area.graph;
    const float x0 = state.frequencyToX (low), x1 = state.frequencyToX (high);

    if (frame != nullptr)
    {
        // Most of the graph is dimmed: into the frame's pixels, rows at a time.
        compositor.begin (const_cast<juce::Image&> (frame->image), frame->pointsToPixels, graph.getSmallestIntegerContainer());
        const auto fillRect = [this, &graph] (float left, float right, juce::Colour colour)
        {
            const juce::Point<float> top[] { { left, graph.getY() }, { right, graph.getY() } };

            // Skips a side with no width, as when the band reaches the graph's edge.
            if (right > left)
                compositor.fillUnder (top, 2, graph.getBottom(), { colour.getPixelARGB() });
        };

        // The dimmed sides come first, so that the band's edge lines lie over them undimmed.
        fillRect (graph.getX(), x0, palette::soot.withAlpha (0.62f));
        fillRect (x1, graph.getRight(), palette::soot.withAlpha (0.62f));
        const auto edge = state.auditionHeld ? auditionEdge : palette::lcdInk;
        fillRect (x0 - 0.5f, x0 + 0.5f, edge);
        fillRect (x1 - 0.5f, x1 + 0.5f, edge);
        return;
    }

    g.setColour (palette::soot.withAlpha (0.62f));
    g.fillRect (juce::Rectangle<float> (graph.getX(), graph.getY(), x0 - graph.getX(), graph.getHeight()));
    g.fillRect (juce::Rectangle<float> (x1, graph.getY(), graph.getRight() - x1, graph.getHeight()));
    g.setColour (state.auditionHeld ? auditionEdge : palette::lcdInk);
    g.fillRect (juce::Rectangle<float> (x0 - 0.5f, graph.getY(), 1.0f, graph.getHeight()));
    g.fillRect (juce::Rectangle<float> (x1 - 0.5f, graph.getY(), 1.0f, graph.getHeight()));
}

void ScreenPainter::drawFlagTags (juce::Graphics& g, const ScreenState& state, ScreenHits& hits)
{
    hits.tagCount = 0;
    const int n = std::min (state.snapshot->flaggedCount, 5);
    std::array<float, 4> laneRight;
    // Far left of any position, so the first tag fits into the first lane.
    laneRight.fill (-1.0e9f);
    const auto& graph = state.area.graph;
    const auto font = makePanelFont ("Bold", 11.0f);
    g.setFont (font);

    for (int i = 0; i < n; ++i)
    {
        const auto& flagged = state.snapshot->flagged[static_cast<size_t> (i)];
        auto& tag = hits.tagRects[static_cast<size_t> (i)];
        const float x0 = state.frequencyToX (flagged.lowHz), x1 = state.frequencyToX (flagged.highHz);
        const auto label = formatRange (flagged.lowHz, flagged.highHz) + "   " + flagCaption (state.tracks, flagged);
        const float tw = measureTextWidth (font, label) + 12.0f;
        const float centredX = (x0 + x1) * 0.5f - tw * 0.5f;
        // Centred over the band, but kept 2 points inside the graph. In a graph from 50 to 650, a
        // 100-point tag for a band centred at 70 moves from 20 to 52, and one centred at 640 moves
        // from 590 to 548.
        const float x = centredX < graph.getX() + 2.0f ? graph.getX() + 2.0f : std::min (centredX, graph.getRight() - tw - 2.0f);

        int lane = 0;
        // Takes the topmost lane whose last tag ends more than 6 points to the left: after a tag
        // ending at 200, one starting at 207 fits and one at 205 goes a lane down.
        while (lane < 4 && ! (laneRight[static_cast<size_t> (lane)] + 6.0f < x))
            ++lane;

        if (lane == 4)
        {
            // No lane is free: the rectangle is emptied but keeps its place, so that tagRects and
            // the flagged entries go on sharing one index.
            tag = {};
            continue;
        }

        laneRight[static_cast<size_t> (lane)] = x + tw;
        const float y = graph.getY() + 5.0f + 19.0f * static_cast<float> (lane);
        const auto gc = state.gradeColour (flagged.grade);

        g.setColour (palette::soot.withAlpha (static_cast<juce::uint8> (0xdb)));
        g.fillRoundedRectangle (x, y, tw, 16.0f, 2.0f);
        g.setColour (gc);
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (tw - 1.0f, 0.0f), 15.0f, 2.0f, 1.0f);
        g.drawText (label, juce::Rectangle<float> (x, y, tw, 16.0f), juce::Justification::centred, false);
        // Two feet below the tag mark the band's true edges, since the tag itself may be wider
        // than the band or moved aside.
        g.fillRect (juce::Rectangle<float> (x0, y + 16.0f, 1.0f, 5.0f));
        g.fillRect (juce::Rectangle<float> (x1 - 1.0f, y + 16.0f, 1.0f, 5.0f));

        if (x1 - x0 > 2.0f)
            g.fillRect (juce::Rectangle<float> (x0, y + 20.0f, x1 - x0, 1.0f));

        tag = { x, y, tw, 16.0f };
        // One past the last tag placed, not the number placed: with tags 0, 1 and 3 drawn it is 4,
        // and entry 2 is empty.
        hits.tagCount = i + 1;
    }
}

void ScreenPainter::drawBadge (juce::Graphics& g, const ScreenState& state)
{
    const auto text = state.badgeText();

    if (text.isEmpty())
        return;

    const auto font = makePanelFont ("Bold", 11.0f);
    const juce::Rectangle<float> badge (state.area.graph.getX() + 6.0f, state.area.graph.getBottom() - 24.0f, measureTextWidth (font, text) + 16.0f, 18.0f);
    g.setColour (badgeOrange);
    g.fillRect (badge);
    g.setColour (palette::soot);
    g.setFont (font);
    g.drawText (text, badge, juce::Justification::centred, false);
}

void ScreenPainter::drawHoverReadout (juce::Graphics& g, const ScreenState& state)
{
    const auto& graph = state.area.graph;

    if (! graph.contains (state.hoverPos) || state.dragging)
        return;

    g.setColour (palette::sage.withAlpha (0.5f));
    g.fillRect (juce::Rectangle<float> (state.hoverPos.x, graph.getY(), 1.0f, graph.getHeight()));

    const float hz = state.xToFrequency (state.hoverPos.x);
    int nearest = 0;
    float nearestDistance = std::numeric_limits<float>::max();

    for (int k = 0; k < state.snapshot->bandCount; ++k)
    {
        // Distance is measured as a ratio, to suit how pitch is heard: at 100 Hz a centre at 120
        // is nearer (0.18) than one at 80 (0.22), though both are 20 Hz away.
        const float distance = std::abs (std::log (state.snapshot->bandCentreHz[static_cast<size_t> (k)] / hz));

        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = k;
        }
    }

    const float x = state.hoverPos.x < graph.getX() + graph.getWidth() * 0.5f ? state.hoverPos.x + 8.0f : state.hoverPos.x - 128.0f;
    // The lowest row is drawn here and the others go upwards. While audition is held it is raised
    // by 22 points, so the rows end 28 points above the floor, clear of the badge, whose top is 24
    // above it.
    float y = graph.getBottom() - 18.0f - (state.auditionHeld ? 22.0f : 0.0f);
    g.setFont (makeMonoFont (10.0f));

    const auto row = [&] (const juce::String& text, juce::Colour colour)
    {
        g.setColour (palette::soot.withAlpha (0.85f));
        g.fillRect (juce::Rectangle<float> (x - 3.0f, y - 1.0f, 126.0f, 13.0f));
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (x, y, 120.0f, 12.0f), juce::Justification::centredLeft, false);
        y -= 13.0f;
    };

    // Backwards because the rows stack upwards: read from the top, the frequency comes first, then
    // the tracks in ticked order.
    for (int j = state.snapshot->tickedCount - 1; j >= 0; --j)
    {
        const int slot = state.snapshot->tickedSlots[static_cast<size_t> (j)];

        if (! isDrawnTrack (state, slot))
            continue;

        const auto level = state.snapshot->slotLevelDb[static_cast<size_t> (slot)][static_cast<size_t> (nearest)];
        // Names are cut to 9 characters and padded to 10, so the levels line up in the fixed-width
        // font.
        row (state.trackLabel (slot).substring (0, 9).paddedRight (' ', 10) + formatOneDecimal (level) + " dB", state.trackColour (slot));
    }

    row (formatFrequency (hz), palette::lcdInk);
}

void ScreenPainter::drawMessageBox (juce::Graphics& g, const ScreenState& state, const juce::String& title, const juce::String& text)
{
    const auto& graph = state.area.graph;
    // Up to 430 points wide, with at least 20 free on each side: a graph of 400 points gives a box
    // of 360.
    const float bw = std::min (graph.getWidth() - 40.0f, 430.0f);
    const juce::Rectangle<float> box (graph.getX() + (graph.getWidth() - bw) * 0.5f, graph.getY() + (graph.getHeight() - 96.0f) * 0.5f, bw, 96.0f);

    g.setColour (palette::soot.withAlpha (0.9f));
    g.fillRect (box);
    g.setColour (palette::gunmetal);
    g.drawRect (box, 1.0f);

    g.setColour (palette::lcdInk);
    g.setFont (makePanelFont ("Bold", 13.0f));
    g.drawText (title, juce::Rectangle<float> (box.getX() + 14.0f, box.getY() + 10.0f, std::max (bw - 28.0f, 0.0f), 18.0f), juce::Justification::centredLeft, false);

    g.setColour (palette::sage);
    g.setFont (makePanelFont ("Medium", 11.5f));
    g.drawFittedText (text, rounded ({ box.getX() + 14.0f, box.getY() + 32.0f, std::max (bw - 28.0f, 0.0f), 54.0f }), juce::Justification::topLeft, 4, 0.0f);
}


void ScreenPainter::drawRightColumn (juce::Graphics& g, const ScreenState& state, ScreenHits& hits, ChromeAreas* chrome)
{
    const auto& panel = state.area.pairsPanel;
    const auto& matrix = state.area.matrix;
    const auto& list = state.area.flagged;
    const auto titleFont = makePanelFont ("Bold", 10.0f);

    // What can be clicked, whatever is drawn anew.
    hits.matrixSize = state.listedCount;

    // Worked out apart from the drawing, because an area that is restored from its kept pixels
    // skips its lambda and would leave no rectangles. Below two tracks the cells stay empty.
    if (state.listedCount >= 2)
        for (int r = 0; r < state.listedCount; ++r)
            for (int c = 0; c < state.listedCount; ++c)
                hits.cellRects[static_cast<size_t> (r)][static_cast<size_t> (c)] = state.matrixCellArea (r, c);

    for (auto& row : hits.rowRects)
        row = {};

    // Also the number of rowRects filled, so it must not exceed that array's 8 entries.
    const int rows = state.flaggedRowsShown();

    for (int i = 0; i < rows; ++i)
        hits.rowRects[static_cast<size_t> (i)] = state.flaggedRowArea (i);

    drawArea (chrome, ChromeAreas::matrix, matrixKey (state), [&]
    {
        g.setColour (palette::sage);
        g.setFont (titleFont);
        drawTrackedText (g, "PAIRS", { panel.getX(), panel.getY(), 100.0f, 12.0f }, juce::Justification::centredLeft, 0.14f);

        if (state.listedCount < 2)
        {
            g.setFont (makePanelFont ("Medium", 10.5f));
            g.drawFittedText (state.matrixEmptyText(), rounded ({ matrix.getX(), matrix.getY() + 6.0f, matrix.getWidth(), std::max (matrix.getHeight() - 12.0f, 0.0f) }),
                              juce::Justification::topLeft, 4, 0.0f);
            // Leaves the lambda only, so drawArea still keeps the pixels of the empty text.
            return;
        }

        const int count = state.listedCount;
        // 213 points give 10 tracks cells of 20; 4 tracks would get 50 and are held at 26. The
        // headers are placed by this size but the cells by state.matrixCellArea, so the two have
        // to agree.
        const float cellSize = std::min ((matrix.getWidth() - 13.0f) / static_cast<float> (count), 26.0f);

        for (int r = 0; r < count; ++r)
        {
            const int slot = state.listedSlots[static_cast<size_t> (r)];
            const float offset = static_cast<float> (r) * cellSize;
            g.setColour (matrixHeaderColour (state, slot));
            // One track's colour marks both its column, along the top, and its row, down the left
            // side.
            g.fillRect (juce::Rectangle<float> (matrix.getX() + 13.0f + offset + 1.0f, matrix.getY() + 3.0f, cellSize - 2.0f, 4.0f));
            g.fillRect (juce::Rectangle<float> (matrix.getX() + 3.0f, matrix.getY() + 13.0f + offset + 1.0f, 4.0f, cellSize - 2.0f));

            for (int c = 0; c < count; ++c)
            {
                if (c == r)
                    continue;

                const int otherSlot = state.listedSlots[static_cast<size_t> (c)];
                const auto cell = state.matrixCellArea (r, c);
                g.setColour (matrixCellColour (state, slot, otherSlot));
                g.fillRect (juce::Rectangle<float> (cell.getX() + 1.0f, cell.getY() + 1.0f, std::max (cellSize - 2.0f, 0.0f), std::max (cellSize - 2.0f, 0.0f)));

                if (state.isSlotTicked (slot) && state.isSlotTicked (otherSlot))
                {
                    g.setColour (palette::lcdInk);
                    g.drawRect (juce::Rectangle<float> (cell.getX() + 0.5f, cell.getY() + 0.5f, std::max (cellSize - 1.0f, 0.0f), std::max (cellSize - 1.0f, 0.0f)), 1.0f);
                }
            }
        }
    });

    // The legend does not depend on the state, so a constant key is enough.
    drawArea (chrome, ChromeAreas::legend, "legend", [&]
    {
        SongPainter::drawGradeKey (g, { panel.getX(), panel.getY() + 178.0f }, makePanelFont ("Medium", 10.0f));
    });

    drawArea (chrome, ChromeAreas::flaggedTitle, "FLAGGED", [&]
    {
        g.setColour (palette::sage);
        g.setFont (titleFont);
        drawTrackedText (g, "FLAGGED", { list.getX(), list.getY() - 2.0f, 100.0f, 12.0f }, juce::Justification::centredLeft, 0.14f);
    });

    const auto rangeFont = makePanelFont ("Bold", 11.2f);
    const auto captionFont = makePanelFont ("Medium", 10.4f);
    const auto percentFont = makeMonoFont (10.0f);
    const bool empty = state.snapshot->flaggedCount == 0;
    // An empty list's text runs over the first rows' areas: each of them shows it.
    const auto emptyKey = empty ? "none|" + state.flaggedEmptyText() : juce::String();

    // Runs over every possible row, not just those shown, so that a row that has gone is cleared
    // from kept pixels too. Going from the top down matters for an empty list: its text is drawn
    // with the first area, before the areas below it are kept.
    for (int i = 0; i < tsl::kMaxFlaggedBands; ++i)
    {
        const auto area = static_cast<ChromeAreas::Area> (ChromeAreas::firstFlaggedRow + i);
        const auto row = i < rows ? flaggedRowLook (state, i) : FlaggedRowLook {};

        drawArea (chrome, area, i < rows ? row.key() : emptyKey, [&]
        {
            if (i >= rows)
            {
                if (empty && i == 0)
                {
                    g.setColour (palette::sage);
                    g.setFont (makePanelFont ("Medium", 10.5f));
                    g.drawFittedText (state.flaggedEmptyText(), rounded ({ list.getX(), list.getY() + 18.0f, list.getWidth(), 40.0f }), juce::Justification::topLeft, 3, 0.0f);
                }

                return;
            }

            const float top = state.flaggedRowArea (i).getY();

            if (row.selected)
            {
                g.setColour (palette::graphite);
                g.fillRect (juce::Rectangle<float> (list.getX(), top, list.getWidth(), 26.0f));
                g.setColour (palette::lcdInk);
                g.fillRect (juce::Rectangle<float> (list.getX(), top, 2.0f, 26.0f));
            }

            const auto gc = state.gradeColour (row.grade);
            g.setColour (gc);
            g.fillRect (juce::Rectangle<float> (list.getX() + 7.0f, top + 4.0f, 9.0f, 9.0f));

            // A slash across the square sets the highest grade apart without relying on colour.
            if (row.grade >= 3)
            {
                g.setColour (palette::soot);
                g.drawLine (list.getX() + 7.0f, top + 13.0f, list.getX() + 16.0f, top + 4.0f, 1.4f);
            }

            const float textWidth = std::max (list.getWidth() - 22.0f, 0.0f);
            g.setColour (palette::lcdInk);
            g.setFont (rangeFont);
            g.drawText (row.range, juce::Rectangle<float> (list.getX() + 22.0f, top, textWidth, 14.0f), juce::Justification::centredLeft, false);

            g.setColour (gc);
            g.setFont (percentFont);
            g.drawText (row.percent, juce::Rectangle<float> (list.getX(), top, std::max (list.getWidth() - 4.0f, 0.0f), 14.0f), juce::Justification::centredRight, false);

            g.setColour (palette::sage);
            g.setFont (captionFont);
            g.drawText (row.caption, juce::Rectangle<float> (list.getX() + 22.0f, top + 13.0f, textWidth, 13.0f), juce::Justification::centredLeft, true);
        });
    }
}

} // namespace tsl::ui

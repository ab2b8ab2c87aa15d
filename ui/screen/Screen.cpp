#include "ui/screen/Screen.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
// A press moved this far or less is a click, not a hand drag.
constexpr float kDragThresholdPixels = 5.0f;

const juce::String graphHelp ("Click a flag to solo its band. Drag across the graph to choose a band by hand. Double-click to clear.");
const juce::String pairsHelp ("Each cell is one pair of tracks, coloured by its worst clash. Click a cell to put that pair on the screen.");
const juce::String flaggedHelp ("The worst bands first. The percentage is how much of its playing time the covered track is covered. Click a row to solo that band.");
const juce::String songHelp ("When in the song each flagged clash happens, as the song was last played: the bands over time in grade colours, and a lane for each FLAGGED row, lit where it is flagged. The line is the host's play head.");
const juce::String heatHelp ("The worst grade in each band across everything ticked.");

/** The part of a device position past the whole pixel, in 256ths, so that rounding noise reads as none. */
float fractionOf (float position)
{
    // Position 10.5 gives 128 steps and 0.5. Position 10.999 rounds to 256 steps and wraps to 0,
    // the same as 11.0, so the result stays below 1 and nearly equal positions compare equal as
    // frame geometry.
    const float steps = std::round ((position - std::floor (position)) * 256.0f);
    return steps >= 256.0f ? 0.0f : steps / 256.0f;
}

// These are the values the mouse moves without needing a new frame. Copied into a held frame, they
// let its overlay follow the mouse while the rest of its state stays as it was drawn.
void copyOverlay (const ScreenState& from, ScreenState& to)
{
    to.hoverPos = from.hoverPos;
    to.dragging = from.dragging;
    to.dragStartX = from.dragStartX;
    to.dragCurrentX = from.dragCurrentX;
}
} // namespace

Screen::Screen (ScreenHost& hostToUse) : host (hostToUse)
{
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setTitle ("SCREEN");
    setFocusContainerType (FocusContainerType::focusContainer);
    access = std::make_unique<ScreenAccessibility> (*this);
}

Screen::~Screen()
{
    // While the renderer exists its callback can trigger another async update, so it is destroyed
    // before the pending one is cancelled.
    renderer.reset();
    cancelPendingUpdate();
}

void Screen::setSongView (bool shouldShow)
{
    if (current.songView == shouldShow)
        return;

    const auto before = ScreenPainter::overlayArea (shownState());
    current.songView = shouldShow;
    current.dragging = false;
    changed();
    overlayMoved (before);
}

void Screen::update (const TrackTable& newTracks)
{
    if (current.read (host, newTracks))
        changed();
}

void Screen::setDrawnOffThread (bool shouldDrawOffThread)
{
    if (shouldDrawOffThread == isDrawnOffThread())
        return;

    offThread = shouldDrawOffThread;

    if (offThread)
    {
        renderer = std::make_unique<ScreenRenderer> ([this]
        {
            ++frames;
            triggerAsyncUpdate();
        });
    }
    else
    {
        renderer.reset();
        frame.reset();
        shownFromFrame = false;
        requestedGeometry = {};
    }

    changed();
}

bool Screen::waitForFrame (int timeoutMs)
{
    return renderer == nullptr || renderer->waitUntilIdle (timeoutMs);
}

void Screen::handleAsyncUpdate()
{
    repaint();
}

void Screen::changed()
{
    if (access != nullptr)
        access->refresh();

    if (isDrawnOffThread() && lastGeometry.width == getWidth() && lastGeometry.height == getHeight() && getWidth() > 0 && getHeight() > 0)
        request (lastGeometry);
    else
        repaint();
}

void Screen::request (const FrameGeometry& geometry)
{
    requestedGeometry = geometry;
    renderer->request (current, geometry);
}

void Screen::overlayMoved (const juce::RectangleList<float>& before)
{
    // The held frame gets the new mouse position first, so that shownState() below gives the
    // overlay's new area. Callers take the old area before they change the state; without it the
    // old overlay would stay on the display.
    if (frame != nullptr)
        copyOverlay (current, frame->state);

    auto dirty = before;
    dirty.add (ScreenPainter::overlayArea (shownState()));

    for (const auto& area : dirty)
        repaint (area.getSmallestIntegerContainer().expanded (2));
}

void Screen::resized()
{
    current.setSize (getWidth(), getHeight());
    changed();
}

//==============================================================================
FrameGeometry Screen::geometryOf (juce::Graphics& g) const
{
    FrameGeometry geometry { getWidth(), getHeight(), g.getInternalContext().getPhysicalPixelScaleFactor(), {} };
    const auto* top = getTopLevelComponent();

    if (top == nullptr || top == this)
        return geometry;

    // The window's pixels per point of the top-level component, from the points of this one.
    const auto origin = top->getLocalPoint (this, juce::Point<float>());
    // One point of this component measured in the top-level one. If it comes out as 1.5 and the
    // context's scale is 3, a top-level point is 2 device pixels, so an origin at 10.25 lies at
    // 20.5 and its fraction is 0.5. A mirrored or quarter-turned component gives no positive step
    // and leaves the fraction as it was initialised.
    const float pointsAcross = top->getLocalPoint (this, juce::Point<float> (1.0f, 0.0f)).x - origin.x;

    if (pointsAcross <= 0.0f)
        return geometry;

    const auto device = origin * (geometry.scale / pointsAcross);
    geometry.fraction = { fractionOf (device.x), fractionOf (device.y) };
    return geometry;
}

void Screen::paint (juce::Graphics& g)
{
    ++paints;
    const auto geometry = geometryOf (g);
    lastGeometry = geometry;

    if (isDrawnOffThread())
    {
        // A new frame is adopted only by a paint that puts all of it on the window, so that the
        // window never shows parts of two frames and a click hits what the window shows.
        if (g.getClipBounds().contains (getLocalBounds()))
            renderer->takeNewest (frame);

        if (frame != nullptr && frame->geometry == geometry)
        {
            copyOverlay (current, frame->state);
            shownFromFrame = true;
            compose (g, *frame);
            return;
        }

        // Asked for once: the frame at this geometry may be on its way.
        if (geometry != requestedGeometry)
            request (geometry);

        showStandIn (g);
        return;
    }

    shownFromFrame = false;
    painter.paint (g, current, directHits);
}

void Screen::showStandIn (juce::Graphics& g)
{
    // Until the frame of a new size, scale or face lands, the last frame stands in for it,
    // resampled, or the screen's ground and grid; what it showed cannot be clicked meanwhile.
    shownFromFrame = false;
    directHits = {};

    if (frame != nullptr && frame->state.hasRoomToDraw())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path outline;
        outline.addRoundedRectangle (getLocalBounds().toFloat(), static_cast<float> (cornerRadius));
        g.reduceClipRegion (outline);
        g.drawImage (frame->opaque, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        return;
    }

    painter.paintStill (g, current);
}

void Screen::compose (juce::Graphics& g, const ScreenFrame& shown)
{
    // Too small for its layout, the screen draws nothing, so nothing in it is opaque.
    if (! shown.state.hasRoomToDraw())
        return;

    const auto& geometry = shown.geometry;
    const auto toPoints = geometry.pointsToPixels().inverted();
    const juce::Graphics::ScopedSaveState saved (g);
    // Every image below lands on whole device pixels: copied, never resampled.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    // An area of the frame's pixels from an image that covers part of the frame from origin.
    const auto lay = [&] (const juce::Image& image, juce::Point<int> origin, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds() + origin);

        if (! area.isEmpty())
            g.drawImageTransformed (image.getClippedImage (area - origin),
                                    juce::AffineTransform::translation (static_cast<float> (area.getX()), static_cast<float> (area.getY())).followedBy (toPoints));
    };

    // The rim, with the rounded corners, is blended over what lies behind; the rest is copied.
    for (const auto& part : shown.rim)
        if (part.image.isValid())
            lay (part.image, part.origin, part.area());

    lay (shown.opaque, {}, geometry.opaqueInterior());

    // The overlay over the frame's pixels before the glass, then the glass again over it: the
    // pixels of one paint of the whole screen.
    juce::RectangleList<int> under;

    for (const auto& area : ScreenPainter::overlayArea (shown.state))
        under.addWithoutMerging (geometry.pixelsUnder (area).expanded (1));

    if (under.isEmpty())
        return;

    for (const auto& area : under)
        lay (shown.underGlass.image, shown.underGlass.origin, area);

    painter.paintOverlay (g, shown.state);

    for (const auto& area : under)
        lay (shown.glass, {}, area);
}

//==============================================================================
void Screen::selectBand (float lowHz, float highHz, uint64_t masked, uint64_t masker)
{
    current.selectBand (lowHz, highHz, masked, masker);
    host.setAuditionSelection (lowHz, highHz, masked, masker);
    changed();
}

void Screen::selectFlagged (const tsl::FlaggedBand& flagged)
{
    selectBand (flagged.lowHz, flagged.highHz, current.ownerOf (flagged.maskedSlot), flagged.maskerSlot < 0 ? 0 : current.ownerOf (flagged.maskerSlot));
}

void Screen::selectShownFlagged (int index)
{
    // The tracks as the frame on the display named them.
    const auto& shown = shownState();
    // The index counts in the snapshot on the display; the live one may already hold another band
    // at that place. The masker's owner is 0 when its slot is negative, for the rest.
    const auto flagged = shown.snapshot->flagged[static_cast<size_t> (index)];
    selectBand (flagged.lowHz, flagged.highHz, shown.ownerOf (flagged.maskedSlot), flagged.maskerSlot < 0 ? 0 : shown.ownerOf (flagged.maskerSlot));
}

void Screen::tickPair (uint64_t a, uint64_t b)
{
    // Everything is unticked before the pair is ticked; the other way round, the pair would be
    // unticked again.
    for (const auto& track : current.tracks)
        if (track.ownerUid != 0)
            host.setTicked (track.ownerUid, false);

    host.setTicked (a, true);
    host.setTicked (b, true);
    clearBand();
}

void Screen::clearBand()
{
    current.clearBand();
    host.setAuditionSelection (0.0f, 0.0f, 0, 0);
    changed();
}

//==============================================================================
void Screen::mouseDown (const juce::MouseEvent& e)
{
    const auto point = e.position;
    const auto& shown = shownState();
    const auto& hits = shownHits();
    current.dragging = false;
    current.dragStartX = current.dragCurrentX = point.x;

    for (int i = 0; i < std::min (shown.snapshot->flaggedCount, tsl::kMaxFlaggedBands); ++i)
        if (hits.rowRects[static_cast<size_t> (i)].contains (point) || (i < hits.tagCount && hits.tagRects[static_cast<size_t> (i)].contains (point)))
        {
            current.dragStartX = -1.0f;
            selectShownFlagged (i);
            return;
        }

    for (int r = 0; r < hits.matrixSize; ++r)
        for (int c = 0; c < hits.matrixSize; ++c)
        {
            if (c == r || ! hits.cellRects[static_cast<size_t> (r)][static_cast<size_t> (c)].contains (point))
                continue;

            current.dragStartX = -1.0f;
            tickPair (shown.ownerOf (shown.listedSlots[static_cast<size_t> (std::min (r, c))]),
                      shown.ownerOf (shown.listedSlots[static_cast<size_t> (std::max (r, c))]));
            return;
        }

    // The SONG view has no frequency axis to choose a band on.
    if (shown.songView)
        current.dragStartX = -1.0f;
}

void Screen::mouseDrag (const juce::MouseEvent& e)
{
    const auto& graph = current.area.graph;

    if (current.dragStartX < 0.0f || ! graph.contains (current.dragStartX, graph.getCentreY()))
        return;

    const auto before = ScreenPainter::overlayArea (shownState());
    const bool wasDragging = current.dragging;
    current.dragCurrentX = juce::jlimit (graph.getX(), graph.getRight(), e.position.x);

    // A press at 100 is still a click at 105 and becomes a drag beyond that. Once set, the flag
    // stays until the button is released, even if the mouse returns to 102.
    if (std::abs (current.dragCurrentX - current.dragStartX) > kDragThresholdPixels)
        current.dragging = true;

    current.hoverPos = e.position;

    // While a hand drag shades the graph, the selected band's shading is not drawn.
    if (current.dragging != wasDragging)
        changed();

    overlayMoved (before);
}

void Screen::mouseUp (const juce::MouseEvent& e)
{
    if (current.dragStartX < 0.0f)
        return;

    if (current.dragging)
    {
        // Taken while the drag flag is still set, so that the area the drag shaded is repainted
        // once it ends.
        const auto before = ScreenPainter::overlayArea (shownState());
        current.dragging = false;
        // Sorting the two ends makes a drag to the left choose the same band as one to the right.
        // The host is then given the limits the state kept, with no owners, as a band chosen by
        // hand names no tracks.
        current.selectByHand (current.xToFrequency (std::min (current.dragCurrentX, current.dragStartX)),
                              current.xToFrequency (std::max (current.dragCurrentX, current.dragStartX)));
        host.setAuditionSelection (current.selectedLowHz, current.selectedHighHz, 0, 0);
        changed();
        overlayMoved (before);
        return;
    }

    if (current.area.graph.contains (e.position))
    {
        const auto& shown = shownState();
        const float hz = shown.xToFrequency (e.position.x);

        // The first band that holds the frequency wins, both limits included, so where flagged
        // bands overlap the one listed earlier is chosen.
        for (int i = 0; i < shown.snapshot->flaggedCount; ++i)
        {
            const auto& flagged = shown.snapshot->flagged[static_cast<size_t> (i)];

            if (flagged.lowHz <= hz && hz <= flagged.highHz)
            {
                selectShownFlagged (i);
                return;
            }
        }
    }
}

// JUCE calls this after the second mouseUp(), so a band that the clicks themselves selected is
// cleared in the end.
void Screen::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (current.area.graph.contains (e.position))
        clearBand();
}

void Screen::mouseMove (const juce::MouseEvent& e)
{
    const auto before = ScreenPainter::overlayArea (shownState());
    current.hoverPos = e.position;
    overlayMoved (before);

    if (! onHelp)
        return;

    const auto point = e.position;
    const auto& area = current.area;
    const auto heat = area.heatStrip.withY (area.heatStrip.getY() - 4.0f).withHeight (area.heatStrip.getHeight() + 8.0f);

    if (current.songView && area.graph.withRight (area.graph.getRight() + 6.0f).withBottom (area.hint.getY()).contains (point))
        onHelp ("SONG", songHelp);
    else if (area.graph.contains (point))
        onHelp ("GRAPH", graphHelp);
    else if (area.matrix.contains (point))
        onHelp ("PAIRS", pairsHelp);
    else if (area.flagged.contains (point))
        onHelp ("FLAGGED", flaggedHelp);
    else if (heat.contains (point))
        onHelp ("HEAT STRIP", heatHelp);
    else if (onLeave)
        onLeave();
}

void Screen::mouseExit (const juce::MouseEvent&)
{
    const auto before = ScreenPainter::overlayArea (shownState());
    current.hoverPos = { -1.0f, -1.0f };
    overlayMoved (before);

    if (onLeave)
        onLeave();
}

} // namespace tsl::ui

#include "ui/screen/ScreenRenderer.h"

#include "ui/screen/PixelBlend.h"
#include "ui/screen/PixelCopy.h"

namespace tsl::ui
{
namespace
{
// The `true` clears the pixels, so a layer is fully transparent wherever nothing is painted on it.
juce::Image softwareImage (juce::Image::PixelFormat format, int width, int height)
{
    // Drawn on the screen's own thread, so never an image of the platform's windowing system.
    return juce::Image (format, width, height, true, juce::SoftwareImageType());
}

/** Copies an area of premultiplied ARGB pixels into an RGB image whose top-left corner lies at origin
    in the source, as the colour channels they are where opaque. */
void copyOpaque (juce::Image source, juce::Image& destination, juce::Rectangle<int> area, juce::Point<int> origin = {})
{
    area = area.getIntersection (source.getBounds()).getIntersection (destination.getBounds() + origin);

    if (area.isEmpty())
        return;

    const juce::Image::BitmapData from (source, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (destination, area.getX() - origin.x, area.getY() - origin.y, area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto* in = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));

        if (to.pixelStride == 3)
            pixelCopy::toRgb (to.getLinePointer (y), in, area.getWidth());
        else
            for (int x = 0; x < area.getWidth(); ++x)
                reinterpret_cast<juce::PixelRGB*> (to.getLinePointer (y) + x * to.pixelStride)->set (in[x]);
    }
}

/** Blends the runs of an ARGB layer over an ARGB image of its size, to the pixels JUCE's own blit
    gives; a list of runs makes its clip region slow. */
void layOver (juce::Image layer, juce::Image& destination, const juce::RectangleList<int>& runs)
{
    const juce::Image::BitmapData from (layer, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (destination, juce::Image::BitmapData::readWrite);

    for (const auto& run : runs)
        pixelBlend::blendRow (reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (run.getX(), run.getY())),
                              reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (run.getX(), run.getY())), run.getWidth());
}

/** The runs of each row of an image where it has any pixel that is not fully transparent. */
juce::RectangleList<int> visibleRuns (const juce::Image& image)
{
    juce::RectangleList<int> runs;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));

        // The loop has no increment of its own: each pass either skips one clear pixel or consumes
        // a whole run. Alphas of 0 0 5 9 0 7 give a run at x 2 of width 2 and one at x 5 of width
        // 1.
        for (int x = 0; x < image.getWidth();)
        {
            if (row[x].getAlpha() == 0)
            {
                ++x;
                continue;
            }

            const int start = x;

            while (x < image.getWidth() && row[x].getAlpha() != 0)
                ++x;

            // Runs found this way are already separate, so the list needs no search for overlaps.
            runs.addWithoutMerging ({ start, y, x - start, 1 });
        }
    }

    return runs;
}
} // namespace

ScreenRenderer::ScreenRenderer (std::function<void()> onFrameReady)
    : juce::Thread ("Tessaloom screen"), frameReady (std::move (onFrameReady))
{
    // Started in the body, once all the members that run() uses have been constructed.
    startThread (juce::Thread::Priority::low);
}

ScreenRenderer::~ScreenRenderer()
{
    // The flag goes up before the wake-up, so a thread sleeping in wait (-1) sees it as soon as it
    // returns. The join has no timeout and must finish here, while the members that run() uses
    // still exist.
    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

void ScreenRenderer::request (const ScreenState& state, const FrameGeometry& geometry)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        // The slot is null until the first request and again after the first swap in run(). From
        // then on two states alternate and are overwritten in place.
        if (waiting == nullptr)
            waiting = std::make_unique<ScreenState>();

        *waiting = state;
        waitingGeometry = geometry;
        hasWaiting = true;
    }

    notify();
}

bool ScreenRenderer::takeNewest (std::unique_ptr<ScreenFrame>& shown)
{
    bool drawNext = false;

    {
        const std::lock_guard<std::mutex> guard (lock);

        if (! readyIsNew)
            return false;

        std::swap (shown, ready);
        readyIsNew = false;
        drawNext = hasWaiting;
    }

    if (drawNext)
        notify();

    return true;
}

bool ScreenRenderer::hasNewFrame()
{
    const std::lock_guard<std::mutex> guard (lock);
    return readyIsNew;
}

bool ScreenRenderer::waitUntilIdle (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    for (;;)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (! busy && (! hasWaiting || readyIsNew))
                return true;
        }

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }
}

void ScreenRenderer::run()
{
    FrameGeometry geometry;

    while (! threadShouldExit())
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            // Nobody has taken the last frame yet: drawing another would be for nobody.
            busy = hasWaiting && ! readyIsNew;

            if (busy)
            {
                std::swap (waiting, working);
                geometry = waitingGeometry;
                hasWaiting = false;
            }
        }

        if (! busy)
        {
            wait (-1);
            continue;
        }

        // Nobody reads the ready frame until it is marked new: the frame the window gave back
        // is drawn into again, so that two frames are all there are.
        if (ready == nullptr)
            ready = std::make_unique<ScreenFrame>();

        const auto start = juce::Time::getHighResolutionTicks();
        draw (*working, geometry, *ready);
        drawingTicks += juce::Time::getHighResolutionTicks() - start;

        {
            const std::lock_guard<std::mutex> guard (lock);
            readyIsNew = true;
        }

        ++drawn;
        frameReady();
    }
}

size_t ScreenRenderer::bytesOfImages() const
{
    return bytesOf (canvas) + bytesOf (still) + bytesOf (glass) + painter.bytesOfImages() + chrome.bytesOfImages() + (ready != nullptr ? ready->bytesOfImages() : 0);
}

const juce::Image& ScreenRenderer::glassLayer (const ScreenState& state, const FrameGeometry& geometry)
{
    if (glass.isNull() || geometry != glassGeometry)
    {
        glassGeometry = geometry;
        glass = softwareImage (juce::Image::ARGB, geometry.pixelsWide(), geometry.pixelsHigh());
        {
            juce::Graphics g (glass);
            g.addTransform (geometry.pointsToPixels());
            // Off the whole-pixel grid the glass is resampled between pixels, so all of it is laid.
            painter.paintGlass (g, state, geometry.fraction.isOrigin());
        }
        glassCover = visibleRuns (glass);
        // The layer holds the glass from now on; the painter's resampled copy would be a second one.
        painter.releaseScaledGlass();
    }

    return glass;
}

const juce::Image& ScreenRenderer::stillLayer (const ScreenState& state, const FrameGeometry& geometry)
{
    // Only the geometry and the level range are compared, so whatever else paintStill() might read
    // from the state would not refresh this layer.
    if (still.isNull() || geometry != stillGeometry || state.dbRange != stillRange)
    {
        stillGeometry = geometry;
        stillRange = state.dbRange;
        still = softwareImage (juce::Image::ARGB, geometry.pixelsWide(), geometry.pixelsHigh());
        juce::Graphics g (still);
        g.addTransform (geometry.pointsToPixels());
        painter.paintStill (g, state);
    }

    return still;
}

namespace
{
/** A part of a frame of this area, made anew only when the area changes. */
void fitPart (FramePart& part, juce::Image::PixelFormat format, juce::Rectangle<int> area)
{
    if (part.image.getBounds() != area.withZeroOrigin() || part.image.getFormat() != format || area.isEmpty())
        part.image = area.isEmpty() ? juce::Image() : softwareImage (format, area.getWidth(), area.getHeight());

    part.origin = area.getPosition();
}
} // namespace

void ScreenRenderer::draw (const ScreenState& state, const FrameGeometry& geometry, ScreenFrame& frame)
{
    const int wide = geometry.pixelsWide(), high = geometry.pixelsHigh();

    if (canvas.getWidth() != wide || canvas.getHeight() != high)
        canvas = softwareImage (juce::Image::ARGB, wide, high);

    if (frame.opaque.getWidth() != wide || frame.opaque.getHeight() != high)
    {
        frame.opaque = softwareImage (juce::Image::RGB, wide, high);
        frame.chromeShown = {};
    }

    frame.geometry = geometry;
    frame.state = state;

    // Each frame starts on the canvas as a copy of the still layer, which replaces whatever the last one left.
    pixelCopy::copyArea (stillLayer (state, geometry), canvas.getBounds(), canvas, {});

    {
        const ScreenPainter::FramePixels pixels { canvas, geometry.pointsToPixels(), &chrome };
        juce::Graphics g (canvas);
        g.addTransform (geometry.pointsToPixels());
        painter.paintUnderGlass (g, frame.state, frame.hits, true, &pixels);
    }

    // The overlay stays inside the graph.
    const auto graph = geometry.pixelsUnder (state.area.graph).expanded (2).getIntersection (canvas.getBounds());
    fitPart (frame.underGlass, juce::Image::RGB, graph);
    copyOpaque (canvas, frame.underGlass.image, graph, frame.underGlass.origin);

    frame.glass = glassLayer (state, geometry);
    layOver (frame.glass, canvas, glassCover);

    // What a window blends (the rim, with the rounded corners) keeps its alpha; the rest is copied.
    const auto all = canvas.getBounds();
    const auto inner = geometry.opaqueInterior();
    const std::array<juce::Rectangle<int>, 4> rimAreas { all.withHeight (inner.getY()), all.withTop (inner.getBottom()),
                                                        juce::Rectangle<int> { 0, inner.getY(), inner.getX(), inner.getHeight() },
                                                        juce::Rectangle<int> { inner.getRight(), inner.getY(), all.getWidth() - inner.getRight(), inner.getHeight() } };

    for (size_t i = 0; i < rimAreas.size(); ++i)
    {
        const auto area = rimAreas[i].getIntersection (all);
        fitPart (frame.rim[i], juce::Image::ARGB, area);

        if (! area.isEmpty())
            pixelCopy::copyArea (canvas, area, frame.rim[i].image, {});
    }

    // Parts outside the graph that show what they showed when this frame was last drawn are there already.
    const auto shown = chrome.shownKeys();
    juce::RectangleList<int> changed (inner);

    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].isNotEmpty() && shown[i] == frame.chromeShown[i])
            changed.subtract (chrome.pixelsOf (static_cast<ChromeAreas::Area> (i)));

    for (const auto& area : changed)
        copyOpaque (canvas, frame.opaque, area);

    frame.chromeShown = shown;
}

} // namespace tsl::ui

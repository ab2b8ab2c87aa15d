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

constexpr std::array<float, 28> gridFrequencies { 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700,
                                                  800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000 };



juce::Rectangle<int> rounded (juce::Rectangle<float> r)
{
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()) };
}

/** A ticked slot whose track the analysis has: its curve and readout row are drawn. */
bool isDrawnTrack (const ScreenState& s, int slot)
{
    return slot >= 0 && slot < tsl::kSnapshotSlots && s.snapshot->slotPresent[static_cast<size_t> (slot)];
}

bool isMajorFrequency (float hz)
{
    return hz == 100.0f || hz == 1000.0f || hz == 10000.0f;
}

/** The screen pixels under which an image, `cell` pixels to a screen pixel,
    has any pixel that is not fully transparent. */
juce::RectangleList<int> coveredCells (const juce::Image& image, int cell)
{
    juce::RectangleList<int> cover;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const int columns = image.getWidth() / cell, rows = image.getHeight() / cell;

    const auto covered = [&] (int x, int y)
    {
        for (int py = y * cell; py < (y + 1) * cell; ++py)
            for (int px = x * cell; px < (x + 1) * cell; ++px)
                if (pixels.getPixelColour (px, py).getAlpha() != 0)
                    return true;

        return false;
    };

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

            cover.addWithoutMerging ({ start, y, x - start, 1 });
        }

    return cover;
}
} // namespace

void ScreenPainter::clipToOutline (juce::Graphics& g, const ScreenState& s)
{
    shapePath.clear();
    shapePath.addRoundedRectangle (0.0f, 0.0f, static_cast<float> (s.width), static_cast<float> (s.height), static_cast<float> (cornerRadius));
    g.reduceClipRegion (shapePath);
}

juce::Rectangle<int> ScreenPainter::graphClip (const ScreenState& s) noexcept
{
    // The graph lies well inside the rounded corners, so a plain rectangle clip draws the same
    // pixels; under the outline's curved clip every fill would be intersected with it line by line.
    return { juce::roundToInt (s.area.graph.getX()), juce::roundToInt (s.area.graph.getY()),
             juce::roundToInt (s.area.graph.getWidth()), juce::roundToInt (std::max (s.area.graph.getHeight() - 1.5f, 0.0f)) };
}

void ScreenPainter::paintStill (juce::Graphics& g, const ScreenState& s)
{
    if (! s.hasRoomToDraw())
        return;

    const juce::Graphics::ScopedSaveState still (g);
    clipToOutline (g, s);
    g.fillAll (palette::soot);
    drawGrid (g, s);
}

void ScreenPainter::drawBackground (juce::Graphics& g, const ScreenState& s, bool stillDrawn)
{
    if (! stillDrawn)
        paintStill (g, s);

    const juce::Graphics::ScopedSaveState background (g);
    clipToOutline (g, s);

    // The ticked names end, with an ellipsis, before the settings readout begins.
    const float statusRight = s.snapshot->fftSize > 0 ? drawSettingsReadout (g, s) - 12.0f : s.area.graph.getRight();
    g.setColour (palette::lcdInk);
    g.setFont (makePanelFont ("Medium", 11.0f));
    g.drawText (s.statusText(), juce::Rectangle<float> (s.area.status.getX(), s.area.status.getY(), std::max (statusRight - s.area.status.getX(), 0.0f), s.area.status.getHeight()),
                juce::Justification::centredLeft, true);
}

void ScreenPainter::drawGraph (juce::Graphics& g, const ScreenState& s)
{
    const juce::Graphics::ScopedSaveState graphClipped (g);
    g.reduceClipRegion (graphClip (s));
    drawTrace (g, s, s.snapshot->ownLevelDb.data(), palette::sage.withAlpha (0.45f), 1.0f, true);

    if (s.snapshot->focusOn && s.snapshot->focusSlot >= 0)
    {
        const auto focus = static_cast<size_t> (s.snapshot->focusSlot);
        drawClashFill (g, s, s.snapshot->slotLevelDb[focus].data(), s.snapshot->restLevelDb.data(), s.snapshot->focusCoverage.data(), nullptr);
        drawTrace (g, s, s.snapshot->restLevelDb.data(), palette::sage, 1.6f, false);
        drawTrace (g, s, s.snapshot->slotLevelDb[focus].data(), s.trackColour (s.snapshot->focusSlot), 2.0f, false);
        return;
    }

    for (int p = 0; p < s.snapshot->pairCount; ++p)
    {
        const auto& pair = s.snapshot->pairs[static_cast<size_t> (p)];
        drawClashFill (g, s, s.snapshot->slotLevelDb[static_cast<size_t> (pair.slotA)].data(), s.snapshot->slotLevelDb[static_cast<size_t> (pair.slotB)].data(),
                       pair.coverageAB.data(), pair.coverageBA.data());
    }

    for (int j = s.snapshot->tickedCount - 1; j >= 0; --j)
    {
        const int slot = s.snapshot->tickedSlots[static_cast<size_t> (j)];

        if (isDrawnTrack (s, slot))
            drawTrace (g, s, s.snapshot->slotLevelDb[static_cast<size_t> (slot)].data(), s.trackColour (slot), 2.0f, false);
    }
}

ScreenPainter::ScreenPainter() : glassImage (loadPanelImage ("screen_glass")) {}

void ScreenPainter::paint (juce::Graphics& g, const ScreenState& s, ScreenHits& hits)
{
    paintUnderGlass (g, s, hits);
    paintOverlay (g, s);
    paintGlass (g, s);
}

void ScreenPainter::paintUnderGlass (juce::Graphics& g, const ScreenState& s, ScreenHits& hits, bool stillDrawn)
{
    hits = {};

    if (! s.hasRoomToDraw())
        return;

    drawBackground (g, s, stillDrawn);

    if (s.snapshot->bandCount > 1)
        drawGraph (g, s);

    const juce::Graphics::ScopedSaveState laterElements (g);
    clipToOutline (g, s);

    if (s.snapshot->bandCount > 1)
    {
        drawHeatStrip (g, s);

        if (s.bandSelected && ! s.dragging)
            drawBandShading (g, s, s.selectedLowHz, s.selectedHighHz);

        drawFlagTags (g, s, hits);
        drawBadge (g, s);
    }

    if (const auto [title, text] = s.messageBox(); title.isNotEmpty())
        drawMessageBox (g, s, title, text);

    const auto [hint, bright] = s.hintText();
    g.setColour (bright ? palette::lcdInk : palette::sage);
    g.setFont (makePanelFont ("Medium", 11.2f));
    g.drawFittedText (hint, rounded (s.area.hint), juce::Justification::topLeft, 2, 1.0f);

    drawRightColumn (g, s, hits);
}

void ScreenPainter::paintOverlay (juce::Graphics& g, const ScreenState& s)
{
    if (s.snapshot->bandCount <= 1 || ! s.hasRoomToDraw())
        return;

    if (s.dragging)
        drawBandShading (g, s, s.xToFrequency (std::min (s.dragCurrentX, s.dragStartX)), s.xToFrequency (std::max (s.dragCurrentX, s.dragStartX)));

    drawHoverReadout (g, s);
}

juce::RectangleList<float> ScreenPainter::overlayArea (const ScreenState& s)
{
    juce::RectangleList<float> areas;
    const auto& graph = s.area.graph;

    if (s.snapshot->bandCount <= 1 || ! s.hasRoomToDraw())
        return areas;

    if (s.dragging)
    {
        areas.add (graph);
        return areas;
    }

    if (! graph.contains (s.hoverPos))
        return areas;

    // The readout's rows: one per drawn ticked track and the frequency, upwards from its foot.
    int rows = 1;
    for (int j = 0; j < s.snapshot->tickedCount; ++j)
        rows += isDrawnTrack (s, s.snapshot->tickedSlots[static_cast<size_t> (j)]) ? 1 : 0;

    const float x = s.hoverPos.x < graph.getX() + graph.getWidth() * 0.5f ? s.hoverPos.x + 8.0f : s.hoverPos.x - 128.0f;
    const float foot = graph.getBottom() - 18.0f - (s.auditionHeld ? 22.0f : 0.0f) + 12.0f;
    const float top = foot - 13.0f * static_cast<float> (rows);
    areas.addWithoutMerging ({ s.hoverPos.x, graph.getY(), 1.0f, graph.getHeight() });
    areas.addWithoutMerging ({ x - 3.0f, top, 126.0f, foot - top });
    return areas;
}

void ScreenPainter::paintGlass (juce::Graphics& g, const ScreenState& s, bool onlyWhereItShows)
{
    if (! glassImage.isValid() || ! s.hasRoomToDraw())
        return;

    // Resampled once per display scale, then laid on pixel for pixel.
    const auto w = static_cast<float> (s.width), h = static_cast<float> (s.height);
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pixelsPerPoint = juce::roundToInt (scale);
    const bool wholePixels = pixelsPerPoint >= 1 && static_cast<float> (pixelsPerPoint) == scale;
    const int pixelsWide = juce::roundToInt (w * scale), pixelsHigh = juce::roundToInt (h * scale);

    if (pixelsWide <= 0 || pixelsHigh <= 0)
        return;

    if (scaledGlass.getWidth() != pixelsWide || scaledGlass.getHeight() != pixelsHigh)
    {
        scaledGlass = glassImage.getWidth() == pixelsWide && glassImage.getHeight() == pixelsHigh
                        ? glassImage
                        : glassImage.rescaled (pixelsWide, pixelsHigh, juce::Graphics::highResamplingQuality);

        // Where a whole number of pixels makes a screen pixel, the glass can be laid only where it
        // is not fully transparent: blending a transparent pixel leaves the one beneath as it was.
        glassCoverExact = wholePixels && pixelsWide == s.width * pixelsPerPoint && pixelsHigh == s.height * pixelsPerPoint;
        glassCover = glassCoverExact ? coveredCells (scaledGlass, pixelsPerPoint) : juce::RectangleList<int>();
    }

    // The cover is a list of rectangles, cheap to intersect with the plain clip the paint
    // starts from and costly with the outline's curved one, so it is applied first.
    const juce::Graphics::ScopedSaveState glassClip (g);

    if (glassCoverExact && onlyWhereItShows)
        g.reduceClipRegion (glassCover);

    clipToOutline (g, s);
    g.drawImageTransformed (scaledGlass, juce::AffineTransform::scale (w / static_cast<float> (pixelsWide), h / static_cast<float> (pixelsHigh)));
}

const juce::Image& ScreenPainter::hatchLayer (int grade, juce::Graphics& g, const ScreenState& s)
{
    // A grade's fill with its hatching over it, one spacing wider than the graph, at the display's
    // resolution, so that filling with it resamples nothing; the fill's alpha and the lines' alpha
    // compound as two layers of the same colour would.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto& layer = hatchLayers[grade >= 3 ? 1 : 0];
    const float spacing = grade >= 3 ? 5.0f : 9.0f;
    const int period = juce::jmax (1, juce::roundToInt (spacing * scale));
    const int width = juce::roundToInt ((s.area.graph.getWidth() + 2.0f * spacing) * scale);
    const int height = juce::roundToInt (s.area.graph.getHeight() * scale);

    if (layer.getWidth() != width || layer.getHeight() != height)
    {
        juce::Image tile (juce::Image::SingleChannel, period, period, true);
        {
            juce::Graphics tg (tile);
            const float p = static_cast<float> (period);
            juce::Path lines;

            for (const float c : { 0.0f, p, 2.0f * p })
                lines.addLineSegment ({ c + 2.0f, -2.0f, -2.0f, c + 2.0f }, scale);

            tg.setColour (juce::Colours::white);
            tg.fillPath (lines);
        }

        const float fillAlpha = grade >= 3 ? 0.4f : 0.3f;
        const float lineAlpha = grade >= 3 ? 0.6f : 0.45f;
        const auto colour = s.gradeColour (grade);
        std::vector<juce::PixelARGB> diagonal (static_cast<size_t> (period));

        for (int i = 0; i < period; ++i)
        {
            const float line = lineAlpha * tile.getPixelAt (i, 0).getFloatAlpha();
            diagonal[static_cast<size_t> (i)] = colour.withAlpha (1.0f - (1.0f - fillAlpha) * (1.0f - line)).getPixelARGB();
        }

        layer = juce::Image (juce::Image::ARGB, width, height, false);
        juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
        {
            auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

            for (int x = 0; x < width; ++x)
                row[x] = diagonal[static_cast<size_t> ((x + y) % period)];
        }
    }

    return layer;
}

void ScreenPainter::drawGrid (juce::Graphics& g, const ScreenState& s)
{
    const auto& graph = s.area.graph;

    for (const float hz : gridFrequencies)
    {
        g.setColour (isMajorFrequency (hz) ? palette::gunmetal : palette::graphite);
        g.fillRect (juce::Rectangle<float> (s.frequencyToX (hz) - 0.5f, graph.getY(), 1.0f, graph.getHeight()));
    }

    g.setColour (palette::sage);
    g.setFont (makeMonoFont (10.0f));
    const float labelTop = s.area.heatStrip.getBottom() + 3.0f;

    for (const auto& label : frequencyAxis::labels)
        g.drawText (label.text, juce::Rectangle<float> (s.frequencyToX (label.hz) - 20.0f, labelTop, 40.0f, 12.0f), juce::Justification::centred, false);

    for (int level = 0; static_cast<float> (level) >= -s.dbRange; level -= 12)
    {
        const float y = s.levelToY (static_cast<float> (level));
        g.setColour (level == 0 ? palette::gunmetal : palette::graphite);
        g.fillRect (juce::Rectangle<float> (graph.getX(), y - 0.5f, graph.getWidth(), 1.0f));
        g.setColour (palette::sage);
        g.drawText (juce::String (level), juce::Rectangle<float> (graph.getX() - 40.0f, y - 6.0f, 34.0f, 12.0f), juce::Justification::centredRight, false);
    }
}

float ScreenPainter::drawSettingsReadout (juce::Graphics& g, const ScreenState& s)
{
    const auto settings = s.settings;
    const int hopMs = juce::roundToInt (static_cast<float> (s.snapshot->hopSize) * 1000.0f / std::max (s.snapshot->sampleRate, 1.0f));

    juce::String text;
    text << formatOneDecimal (s.snapshot->binHz) << " Hz   " << hopMs << " ms";

    for (const auto& setting : kAnalysisSettings)
        if (setting.readoutTexts != nullptr)
            if (const juce::String item (choiceText (setting, setting.readoutTexts, settings)); item.isNotEmpty())
                text << "   " << item;

    if (! s.stillPicture)
        text << "   load " << formatOneDecimal (s.snapshot->cpuLoad * 100.0f) << "%";

    const float left = s.area.graph.getRight() - 170.0f;
    const float right = s.area.pairsPanel.getRight();
    const auto font = makeMonoFont (9.6f);
    g.setColour (palette::sage);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (left, s.area.status.getY(), std::max (right - left, 0.0f), s.area.status.getHeight()),
                juce::Justification::centredRight, false);
    return std::max (left, right - measureTextWidth (font, text));
}

void ScreenPainter::drawTrace (juce::Graphics& g, const ScreenState& s, const float* levels, juce::Colour colour, float thickness, bool filled)
{
    const int bands = s.snapshot->bandCount;
    tracePath.clear();
    tracePath.startNewSubPath (s.frequencyToX (s.snapshot->bandCentreHz[0]), s.levelToY (levels[0]));

    for (int k = 1; k < bands; ++k)
        tracePath.lineTo (s.frequencyToX (s.snapshot->bandCentreHz[static_cast<size_t> (k)]), s.levelToY (levels[k]));

    // Coarse layouts get rounded corners; fine ones are dense enough as polylines.
    const juce::Path& curve = bands < 80 ? (shapePath = tracePath.createPathWithRoundedCorners (bands < 40 ? 9.0f : 5.0f)) : tracePath;

    if (filled)
    {
        regionPath = curve;
        regionPath.lineTo (s.area.graph.getRight(), s.area.graph.getBottom());
        regionPath.lineTo (s.area.graph.getX(), s.area.graph.getBottom());
        regionPath.closeSubPath();
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (0x1a)));
        g.fillPath (regionPath);
    }

    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void ScreenPainter::drawClashFill (juce::Graphics& g, const ScreenState& s, const float* a, const float* b, const float* c1, const float* c2)
{
    const int bands = s.snapshot->bandCount;
    const auto& graph = s.area.graph;
    const auto gradeAt = [&] (int k) { return s.gradeOf (std::max (c2 != nullptr ? c2[k] : 0.0f, c1[k])); };
    const auto lowerLevelY = [&] (int k) { return s.levelToY (std::min (a[k], b[k])); };

    // The faint grade-1 fills and the edges of each grade are gathered over all runs and drawn once;
    // the hatched fills go run by run, since each run's hatching starts at its own left edge.
    sharedPath.clear();
    for (auto& edges : edgePaths)
        edges.clear();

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

        const float x0 = s.frequencyToX (s.snapshot->bandLowHz[static_cast<size_t> (i)]);
        const float x1 = s.frequencyToX (s.snapshot->bandHighHz[static_cast<size_t> (j)]);
        auto& region = grade == 1 ? sharedPath : regionPath;

        if (grade > 1)
            region.clear();

        region.startNewSubPath (x0, graph.getBottom());
        region.lineTo (x0, lowerLevelY (i));

        for (int k = i; k <= j; ++k)
            region.lineTo (s.frequencyToX (s.snapshot->bandCentreHz[static_cast<size_t> (k)]), lowerLevelY (k));

        region.lineTo (x1, lowerLevelY (j));
        region.lineTo (x1, graph.getBottom());
        region.closeSubPath();

        if (grade > 1)
        {
            auto& edges = edgePaths[static_cast<size_t> (grade - 2)];
            edges.startNewSubPath (x0, lowerLevelY (i));

            for (int k = i; k <= j; ++k)
                edges.lineTo (s.frequencyToX (s.snapshot->bandCentreHz[static_cast<size_t> (k)]), lowerLevelY (k));

            edges.lineTo (x1, lowerLevelY (j));

            // The faint fill and the 45-degree hatching over it in one pass, from a layer holding both
            // over the whole graph; the lines run through (x0 - graph height + n spacing, graph bottom).
            const float spacing = grade == 2 ? 9.0f : 5.0f;
            const auto& layer = hatchLayer (grade, g, s);
            const float pixel = graph.getHeight() / static_cast<float> (layer.getHeight());
            // The layer's lines cross its top-left corner; it starts up to one spacing left of the graph,
            // on a whole device pixel, so that filling with it is a plain copy.
            const float lattice = x0 - graph.getHeight() + graph.getBottom() - graph.getY();
            const float start = std::round ((graph.getX() - spacing + std::fmod (lattice - graph.getX() + spacing * 64.0f, spacing)) / pixel) * pixel;
            // Drawn as an image through the region's clip rather than as a tiled fill, whose per-pixel
            // wrap-around costs several times the blend; the layer is wide enough never to wrap.
            const juce::Graphics::ScopedSaveState hatchClip (g);
            g.reduceClipRegion (regionPath);
            g.setOpacity (1.0f);
            g.drawImageTransformed (layer, juce::AffineTransform::scale (pixel).translated (start, graph.getY()));
        }

        i = j + 1;
    }

    if (! sharedPath.isEmpty())
    {
        g.setColour (s.gradeColour (1).withAlpha (0.2f));
        g.fillPath (sharedPath);
    }

    for (int grade = 2; grade <= 3; ++grade)
        if (const auto& edges = edgePaths[static_cast<size_t> (grade - 2)]; ! edges.isEmpty())
        {
            g.setColour (s.gradeColour (grade));
            g.strokePath (edges, juce::PathStrokeType (1.6f));
        }
}

void ScreenPainter::drawHeatStrip (juce::Graphics& g, const ScreenState& s)
{
    const auto& strip = s.area.heatStrip;
    g.setColour (palette::graphite);
    g.fillRect (strip);

    for (int k = 0; k < s.snapshot->bandCount; ++k)
    {
        const auto band = static_cast<size_t> (k);
        float v = 0.0f;

        if (s.snapshot->focusOn)
            v = s.snapshot->focusSlot >= 0 ? s.snapshot->focusCoverage[band] : 0.0f;
        else
            for (int p = 0; p < s.snapshot->pairCount; ++p)
                v = std::max ({ v, s.snapshot->pairs[static_cast<size_t> (p)].coverageAB[band], s.snapshot->pairs[static_cast<size_t> (p)].coverageBA[band] });

        const int grade = s.gradeOf (v);

        if (grade == 0)
            continue;

        const float x0 = s.frequencyToX (s.snapshot->bandLowHz[band]), x1 = s.frequencyToX (s.snapshot->bandHighHz[band]);
        g.setColour (s.gradeColour (grade));
        g.fillRect (juce::Rectangle<float> (x0, strip.getY(), std::max (x1 - x0 + 0.5f, 1.0f), grade == 1 ? 3.0f : strip.getHeight()));
    }
}

void ScreenPainter::drawBandShading (juce::Graphics& g, const ScreenState& s, float low, float high)
{
    const auto& graph = s.area.graph;
    const float x0 = s.frequencyToX (low), x1 = s.frequencyToX (high);
    g.setColour (palette::soot.withAlpha (0.62f));
    g.fillRect (juce::Rectangle<float> (graph.getX(), graph.getY(), x0 - graph.getX(), graph.getHeight()));
    g.fillRect (juce::Rectangle<float> (x1, graph.getY(), graph.getRight() - x1, graph.getHeight()));
    g.setColour (s.auditionHeld ? auditionEdge : palette::lcdInk);
    g.fillRect (juce::Rectangle<float> (x0 - 0.5f, graph.getY(), 1.0f, graph.getHeight()));
    g.fillRect (juce::Rectangle<float> (x1 - 0.5f, graph.getY(), 1.0f, graph.getHeight()));
}

void ScreenPainter::drawFlagTags (juce::Graphics& g, const ScreenState& s, ScreenHits& hits)
{
    hits.tagCount = 0;
    const int n = std::min (s.snapshot->flaggedCount, 5);
    std::array<float, 4> laneRight;
    laneRight.fill (-1.0e9f);
    const auto& graph = s.area.graph;
    const auto font = makePanelFont ("Bold", 11.0f);
    g.setFont (font);

    for (int i = 0; i < n; ++i)
    {
        const auto& flagged = s.snapshot->flagged[static_cast<size_t> (i)];
        auto& tag = hits.tagRects[static_cast<size_t> (i)];
        const float x0 = s.frequencyToX (flagged.lowHz), x1 = s.frequencyToX (flagged.highHz);
        const auto label = formatRange (flagged.lowHz, flagged.highHz) + "   " + flagCaption (s.tracks, flagged);
        const float tw = measureTextWidth (font, label) + 12.0f;
        const float c = (x0 + x1) * 0.5f - tw * 0.5f;
        const float x = c < graph.getX() + 2.0f ? graph.getX() + 2.0f : std::min (c, graph.getRight() - tw - 2.0f);

        int lane = 0;
        while (lane < 4 && ! (laneRight[static_cast<size_t> (lane)] + 6.0f < x))
            ++lane;

        if (lane == 4)
        {
            tag = {};
            continue;
        }

        laneRight[static_cast<size_t> (lane)] = x + tw;
        const float y = graph.getY() + 5.0f + 19.0f * static_cast<float> (lane);
        const auto gc = s.gradeColour (flagged.grade);

        g.setColour (palette::soot.withAlpha (static_cast<juce::uint8> (0xdb)));
        g.fillRoundedRectangle (x, y, tw, 16.0f, 2.0f);
        g.setColour (gc);
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (tw - 1.0f, 0.0f), 15.0f, 2.0f, 1.0f);
        g.drawText (label, juce::Rectangle<float> (x, y, tw, 16.0f), juce::Justification::centred, false);
        g.fillRect (juce::Rectangle<float> (x0, y + 16.0f, 1.0f, 5.0f));
        g.fillRect (juce::Rectangle<float> (x1 - 1.0f, y + 16.0f, 1.0f, 5.0f));

        if (x1 - x0 > 2.0f)
            g.fillRect (juce::Rectangle<float> (x0, y + 20.0f, x1 - x0, 1.0f));

        tag = { x, y, tw, 16.0f };
        hits.tagCount = i + 1;
    }
}

void ScreenPainter::drawBadge (juce::Graphics& g, const ScreenState& s)
{
    const auto text = s.badgeText();

    if (text.isEmpty())
        return;

    const auto font = makePanelFont ("Bold", 11.0f);
    const juce::Rectangle<float> badge (s.area.graph.getX() + 6.0f, s.area.graph.getBottom() - 24.0f, measureTextWidth (font, text) + 16.0f, 18.0f);
    g.setColour (badgeOrange);
    g.fillRect (badge);
    g.setColour (palette::soot);
    g.setFont (font);
    g.drawText (text, badge, juce::Justification::centred, false);
}

void ScreenPainter::drawHoverReadout (juce::Graphics& g, const ScreenState& s)
{
    const auto& graph = s.area.graph;

    if (! graph.contains (s.hoverPos) || s.dragging)
        return;

    g.setColour (palette::sage.withAlpha (0.5f));
    g.fillRect (juce::Rectangle<float> (s.hoverPos.x, graph.getY(), 1.0f, graph.getHeight()));

    const float f = s.xToFrequency (s.hoverPos.x);
    int nearest = 0;
    float nearestDistance = std::numeric_limits<float>::max();

    for (int k = 0; k < s.snapshot->bandCount; ++k)
    {
        const float distance = std::abs (std::log (s.snapshot->bandCentreHz[static_cast<size_t> (k)] / f));

        if (distance < nearestDistance)
        {
            nearestDistance = distance;
            nearest = k;
        }
    }

    const float x = s.hoverPos.x < graph.getX() + graph.getWidth() * 0.5f ? s.hoverPos.x + 8.0f : s.hoverPos.x - 128.0f;
    float y = graph.getBottom() - 18.0f - (s.auditionHeld ? 22.0f : 0.0f);
    g.setFont (makeMonoFont (10.0f));

    const auto row = [&] (const juce::String& text, juce::Colour colour)
    {
        g.setColour (palette::soot.withAlpha (0.85f));
        g.fillRect (juce::Rectangle<float> (x - 3.0f, y - 1.0f, 126.0f, 13.0f));
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (x, y, 120.0f, 12.0f), juce::Justification::centredLeft, false);
        y -= 13.0f;
    };

    for (int j = s.snapshot->tickedCount - 1; j >= 0; --j)
    {
        const int slot = s.snapshot->tickedSlots[static_cast<size_t> (j)];

        if (! isDrawnTrack (s, slot))
            continue;

        const auto level = s.snapshot->slotLevelDb[static_cast<size_t> (slot)][static_cast<size_t> (nearest)];
        row (s.trackLabel (slot).substring (0, 9).paddedRight (' ', 10) + formatOneDecimal (level) + " dB", s.trackColour (slot));
    }

    row (formatFrequency (f), palette::lcdInk);
}

void ScreenPainter::drawMessageBox (juce::Graphics& g, const ScreenState& s, const juce::String& title, const juce::String& text)
{
    const auto& graph = s.area.graph;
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

void ScreenPainter::drawRightColumn (juce::Graphics& g, const ScreenState& s, ScreenHits& hits)
{
    const auto& panel = s.area.pairsPanel;
    const auto& matrix = s.area.matrix;
    const auto& list = s.area.flagged;
    const auto titleFont = makePanelFont ("Bold", 10.0f);

    g.setColour (palette::sage);
    g.setFont (titleFont);
    drawTrackedText (g, "PAIRS", { panel.getX(), panel.getY(), 100.0f, 12.0f }, juce::Justification::centredLeft, 0.14f);

    hits.matrixSize = s.listedCount;

    if (s.listedCount < 2)
    {
        g.setFont (makePanelFont ("Medium", 10.5f));
        g.drawFittedText (s.matrixEmptyText(), rounded ({ matrix.getX(), matrix.getY() + 6.0f, matrix.getWidth(), std::max (matrix.getHeight() - 12.0f, 0.0f) }),
                          juce::Justification::topLeft, 4, 0.0f);
    }
    else
    {
        const int n = s.listedCount;
        const float d = std::min ((matrix.getWidth() - 13.0f) / static_cast<float> (n), 26.0f);
        const auto& t = s.snapshot->gradeThreshold;

        for (int r = 0; r < n; ++r)
        {
            const int slot = s.listedSlots[static_cast<size_t> (r)];
            const bool sPresent = s.snapshot->slotPresent[static_cast<size_t> (slot)];
            const float offset = static_cast<float> (r) * d;
            g.setColour (s.trackColour (slot).withAlpha (sPresent ? 1.0f : 0.35f));
            g.fillRect (juce::Rectangle<float> (matrix.getX() + 13.0f + offset + 1.0f, matrix.getY() + 3.0f, d - 2.0f, 4.0f));
            g.fillRect (juce::Rectangle<float> (matrix.getX() + 3.0f, matrix.getY() + 13.0f + offset + 1.0f, 4.0f, d - 2.0f));

            for (int c = 0; c < n; ++c)
            {
                const int u = s.listedSlots[static_cast<size_t> (c)];
                const auto cell = s.matrixCellArea (r, c);
                hits.cellRects[static_cast<size_t> (r)][static_cast<size_t> (c)] = cell;

                if (c == r)
                    continue;

                juce::Colour colour = palette::graphite;

                if (sPresent && s.snapshot->slotPresent[static_cast<size_t> (u)])
                {
                    const float v = s.snapshot->pairWorst[static_cast<size_t> (slot)][static_cast<size_t> (u)];
                    colour = v >= t[2] ? palette::signalRed : v >= t[1] ? palette::amber : v >= t[0] ? palette::signalGreen.withAlpha (0.55f) : palette::graphite;
                }

                g.setColour (colour);
                g.fillRect (juce::Rectangle<float> (cell.getX() + 1.0f, cell.getY() + 1.0f, std::max (d - 2.0f, 0.0f), std::max (d - 2.0f, 0.0f)));

                if (s.isSlotTicked (slot) && s.isSlotTicked (u))
                {
                    g.setColour (palette::lcdInk);
                    g.drawRect (juce::Rectangle<float> (cell.getX() + 0.5f, cell.getY() + 0.5f, std::max (d - 1.0f, 0.0f), std::max (d - 1.0f, 0.0f)), 1.0f);
                }
            }
        }
    }

    const auto legendFont = makePanelFont ("Medium", 10.0f);
    g.setFont (legendFont);
    float x = panel.getX();
    const float y = panel.getY() + 178.0f;

    for (const auto& [grade, label] : { std::pair<int, const char*> { 1, "shared" }, { 2, "crowded" }, { 3, "masking" } })
    {
        g.setColour (s.gradeColour (grade));
        g.fillRect (juce::Rectangle<float> (x, y + 2.0f, 8.0f, 8.0f));
        g.setColour (palette::sage);
        g.drawText (label, juce::Rectangle<float> (x + 12.0f, y, 60.0f, 12.0f), juce::Justification::centredLeft, false);
        x += measureTextWidth (legendFont, label) + 28.0f;
    }

    g.setColour (palette::sage);
    g.setFont (titleFont);
    drawTrackedText (g, "FLAGGED", { list.getX(), list.getY() - 2.0f, 100.0f, 12.0f }, juce::Justification::centredLeft, 0.14f);

    for (auto& row : hits.rowRects)
        row = {};

    const int rows = s.flaggedRowsShown();
    const bool byFlag = s.bandSelected && ! s.bandByHand;
    const auto rangeFont = makePanelFont ("Bold", 11.2f);
    const auto captionFont = makePanelFont ("Medium", 10.4f);
    const auto percentFont = makeMonoFont (10.0f);

    for (int i = 0; i < rows; ++i)
    {
        const auto& flagged = s.snapshot->flagged[static_cast<size_t> (i)];
        const auto rowArea = s.flaggedRowArea (i);
        const float top = rowArea.getY();
        hits.rowRects[static_cast<size_t> (i)] = rowArea;

        if (byFlag && s.matches (flagged))
        {
            g.setColour (palette::graphite);
            g.fillRect (juce::Rectangle<float> (list.getX(), top, list.getWidth(), 26.0f));
            g.setColour (palette::lcdInk);
            g.fillRect (juce::Rectangle<float> (list.getX(), top, 2.0f, 26.0f));
        }

        const auto gc = s.gradeColour (flagged.grade);
        g.setColour (gc);
        g.fillRect (juce::Rectangle<float> (list.getX() + 7.0f, top + 4.0f, 9.0f, 9.0f));

        if (flagged.grade >= 3)
        {
            g.setColour (palette::soot);
            g.drawLine (list.getX() + 7.0f, top + 13.0f, list.getX() + 16.0f, top + 4.0f, 1.4f);
        }

        const float textWidth = std::max (list.getWidth() - 22.0f, 0.0f);
        g.setColour (palette::lcdInk);
        g.setFont (rangeFont);
        g.drawText (formatRange (flagged.lowHz, flagged.highHz), juce::Rectangle<float> (list.getX() + 22.0f, top, textWidth, 14.0f), juce::Justification::centredLeft, false);

        g.setColour (gc);
        g.setFont (percentFont);
        const int percent = juce::roundToInt (juce::jlimit (0.0f, 1.0f, flagged.coveredFraction) * 100.0f);
        g.drawText (juce::String (percent) + "%", juce::Rectangle<float> (list.getX(), top, std::max (list.getWidth() - 4.0f, 0.0f), 14.0f), juce::Justification::centredRight, false);

        g.setColour (palette::sage);
        g.setFont (captionFont);
        g.drawText (flagCaption (s.tracks, flagged), juce::Rectangle<float> (list.getX() + 22.0f, top + 13.0f, textWidth, 13.0f), juce::Justification::centredLeft, true);
    }

    if (s.snapshot->flaggedCount == 0)
    {
        g.setColour (palette::sage);
        g.setFont (makePanelFont ("Medium", 10.5f));
        g.drawFittedText (s.flaggedEmptyText(), rounded ({ list.getX(), list.getY() + 18.0f, list.getWidth(), 40.0f }), juce::Justification::topLeft, 3, 0.0f);
    }
}

} // namespace tsl::ui

/*
 * Turns a song map into a picture: time runs left to right, frequency bottom to top, and colour
 * gives the clash grade. The grid is the costly part, so it is rendered into a cached image and
 * then only blitted; the axis, time marks, lanes and key are drawn afresh on each call and keep no
 * state. Grid, marks and lanes line up because they share one song length, which the caller passes
 * to each and shownSeconds can supply, and one mapping from time to x.
 */
#include "ui/screen/SongPainter.h"

#include "ui/Palette.h"
#include "ui/PanelDrawing.h"
#include "ui/screen/FrequencyAxis.h"
#include "ui/screen/ScreenState.h"
#include "ui/screen/ValueFormatting.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tsl::ui
{
namespace
{
/** Marks far enough apart to read: the first step of 1, 2, 5, 10, 15, 30 s, 1, 2, 5 min... giving 70 px or more. */
double markEvery (double songSeconds, float width)
{
    // Needs songSeconds above 0, which drawTimeMarks checks first. For 240 s across 800 px, 15 s
    // gives 50 px and is too tight, while 30 s gives 100 px and is chosen.
    for (const double every : { 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1200.0 })
        if (width * every / songSeconds >= 70.0)
            return every;

    return 3600.0;
}

/** The colour of a grade in the grid: shared bands are dimmed, as on the screen, so that crowding and masking stand out. */
juce::PixelARGB gridColour (int grade)
{
    const auto colour = grade == 0 ? palette::soot : palette::soot.overlaidWith (ScreenState::gradeColour (grade).withAlpha (grade == 1 ? 0.3f : 1.0f));
    // ARGB images hold premultiplied pixels, which is what getPixelARGB returns, so drawGrid can
    // write the value straight into the image.
    return colour.getPixelARGB();
}
} // namespace

float SongPainter::xOf (juce::Rectangle<float> grid, double seconds, double songSeconds) noexcept
{
    // Times outside the song are clamped to the grid's edges, and a song of no length puts
    // everything at the left edge, avoiding a division by zero.
    return grid.getX() + grid.getWidth() * static_cast<float> (songSeconds > 0.0 ? juce::jlimit (0.0, 1.0, seconds / songSeconds) : 0.0);
}

double SongPainter::shownSeconds (const SongMap& map, double playHeadSeconds) noexcept
{
    // The floor of 1 s covers an empty map with the play head stopped at a negative time; the
    // result is then 10 s and never 0.
    const auto end = std::max ({ map.endSeconds(), playHeadSeconds, 1.0 });
    const auto every = end <= 120.0 ? 10.0 : (end <= 600.0 ? 30.0 : 300.0);
    // Rounds up to a whole mark: 95 s becomes 100, 130 s becomes 150, 605 s becomes 900, and
    // exactly 120 s stays 120. A length taken from here therefore changes only in jumps, so a
    // moving play head seldom forces drawGrid to rebuild its pixels.
    return std::ceil (end / every) * every;
}

juce::String SongPainter::neverFlaggedText (double windowSeconds)
{
    return "adds up over the song; never flagged within " + formatOneDecimal (static_cast<float> (windowSeconds)).upToLastOccurrenceOf (".0", false, false) + " s";
}

void SongPainter::drawGrid (juce::Graphics& g, juce::Rectangle<float> grid, const SongMap& map, const AnalysisSnapshot& bands, double songSeconds)
{
    if (grid.isEmpty() || songSeconds <= 0.0)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = std::max (1, juce::roundToInt (grid.getWidth() * scale)), h = std::max (1, juce::roundToInt (grid.getHeight() * scale));

    // The pixels depend on the physical size, the map and its version, the song length and the
    // band count; a change in one of them rebuilds the whole image.
    if (! gridPixels.isValid() || gridPixels.getWidth() != w || gridPixels.getHeight() != h || gridMap != &map || gridVersion != map.version()
        || gridSeconds != songSeconds || gridBands != bands.bandCount)
    {
        // The image is left uncleared because the loops below write each of its pixels.
        gridPixels = juce::Image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
        gridMap = &map;
        gridVersion = map.version();
        gridSeconds = songSeconds;
        gridBands = bands.bandCount;

        // Each pixel row reads the band its frequency falls in; rows outside every band stay clear.
        const auto bandCount = std::clamp (std::min (bands.bandCount, map.bandCount), 0, kSnapshotBands);
        std::vector<int> rowBand (static_cast<size_t> (h), -1);

        for (int y = 0; y < h; ++y)
        {
            // Samples the frequency at the row's centre, with row 0 at the top: for 100 rows it
            // lies at 0.995 of the axis.
            const auto hz = frequencyAxis::frequencyAt (1.0f - (static_cast<float> (y) + 0.5f) / static_cast<float> (h));
            const auto* end = bands.bandHighHz.begin() + bandCount;
            // Finds the first band whose upper edge is above hz, so the edges must ascend. A
            // frequency exactly on an edge belongs to the band above it; the lower-edge test then
            // rejects rows that fall in a gap between bands.
            const auto* above = std::upper_bound (bands.bandHighHz.begin(), end, hz);

            if (above != end && bands.bandLowHz[static_cast<size_t> (above - bands.bandHighHz.begin())] <= hz)
                rowBand[static_cast<size_t> (y)] = static_cast<int> (above - bands.bandHighHz.begin());
        }

        const std::array<juce::PixelARGB, 4> colours { gridColour (0), gridColour (1), gridColour (2), gridColour (3) };
        const juce::Image::BitmapData pixels (gridPixels, juce::Image::BitmapData::writeOnly);
        const auto& steps = map.steps();
        const auto step = map.stepSeconds;
        // Carried over from column to column: time only grows with x, so steps already passed need
        // no second look. This relies on the steps being in ascending order of index.
        size_t first = 0;
        std::array<uint8_t, kSnapshotBands> worst {};

        // Each column shows the worst grade of every step that lies under it.
        for (int x = 0; x < w; ++x)
        {
            const auto from = songSeconds * x / w, to = songSeconds * (x + 1) / w;

            // Drops only steps that ended by the column's start. One that reaches further is kept,
            // since a long step can span many columns: with 1 s steps and 0.1 s columns, step 0
            // fills columns 0 to 9.
            while (first < steps.size() && static_cast<double> (steps[first].index + 1) * step <= from)
                ++first;

            worst.fill (0);

            // Walks on from first without moving it, up to the first step that starts at or after
            // the column's end. Grades are capped at 3 because they index the four colours.
            for (auto k = first; k < steps.size() && static_cast<double> (steps[k].index) * step < to; ++k)
                for (size_t b = 0; b < static_cast<size_t> (bandCount); ++b)
                    worst[b] = std::max (worst[b], std::min<uint8_t> (steps[k].worstGrade[b], 3));

            for (int y = 0; y < h; ++y)
            {
                // Rows without a band take grade 0's colour, as do moments for which the map holds
                // no step.
                const auto band = rowBand[static_cast<size_t> (y)];
                *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)) = colours[band >= 0 ? worst[static_cast<size_t> (band)] : 0];
            }
        }
    }

    const juce::Graphics::ScopedSaveState state (g);
    // Low quality keeps the cells' edges crisp instead of blending neighbours; the saved state
    // restores the caller's setting afterwards.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Scales physical pixels back to logical units. Dividing by the rounded w and h makes the
    // image fill the grid exactly even when its size is fractional.
    g.drawImageTransformed (gridPixels, juce::AffineTransform::scale (grid.getWidth() / static_cast<float> (w), grid.getHeight() / static_cast<float> (h))
                                            .translated (grid.getX(), grid.getY()));
}

void SongPainter::drawFrequencyAxis (juce::Graphics& g, juce::Rectangle<float> grid, float labelsRight, const juce::Font& font)
{
    g.setFont (font);

    for (const auto& label : frequencyAxis::labels)
    {
        const auto y = grid.getBottom() - grid.getHeight() * frequencyAxis::fractionOf (label.hz);
        g.setColour (palette::gunmetal.withAlpha (0.8f));
        g.drawHorizontalLine (juce::roundToInt (y), grid.getX(), grid.getRight());
        g.setColour (palette::sage);
        g.drawText (juce::String (label.text) + " Hz", juce::Rectangle<float> (labelsRight - 54.0f, y - 8.0f, 54.0f, 16.0f), juce::Justification::centredRight, false);
    }
}

void SongPainter::drawTimeMarks (juce::Graphics& g, juce::Rectangle<float> grid, double songSeconds, const juce::Font& font)
{
    if (songSeconds <= 0.0)
        return;

    g.setFont (font);
    const auto every = markEvery (songSeconds, grid.getWidth());

    // The tiny allowance keeps the closing mark when songSeconds falls a rounding error short of
    // it.
    for (double moment = 0.0; moment <= songSeconds + 1e-9; moment += every)
    {
        const auto x = xOf (grid, moment, songSeconds);
        g.setColour (palette::gunmetal);
        g.drawVerticalLine (juce::roundToInt (x), grid.getBottom(), grid.getBottom() + 5.0f);
        g.setColour (palette::sage);
        g.drawText (formatSongTime (moment), juce::Rectangle<float> (x - 30.0f, grid.getBottom() + 5.0f, 60.0f, 16.0f), juce::Justification::centred, false);
    }
}

void SongPainter::drawLane (juce::Graphics& g, juce::Rectangle<float> lane, juce::Rectangle<float> caption, const SongLane& clash, double songSeconds,
                            double windowSeconds, const juce::Font& font)
{
    g.setColour (palette::soot);
    g.fillRect (lane);
    g.setFont (font);

    // The sentence appears only if some of the song was heard; otherwise the empty lane stays
    // dark.
    if (clash.spans.empty() && clash.heard)
    {
        g.setColour (palette::sage);
        g.drawText (neverFlaggedText (windowSeconds), lane.reduced (6.0f, 0.0f), juce::Justification::centredLeft, true);
    }

    g.setColour (ScreenState::gradeColour (clash.grade));

    // xOf clamps both ends, so a span running past the shown length stops at the lane's right
    // edge.
    for (const auto& [from, to] : clash.spans)
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (xOf (lane, from, songSeconds), lane.getY(), xOf (lane, to, songSeconds), lane.getBottom()));

    g.setColour (palette::lcdInk);
    g.drawText (clash.caption, caption, juce::Justification::centredLeft, true);
}

float SongPainter::drawGradeKey (juce::Graphics& g, juce::Point<float> topLeft, const juce::Font& font)
{
    g.setFont (font);
    auto x = topLeft.x;

    for (const auto& [grade, label] : { std::pair<int, const char*> { 1, "shared" }, { 2, "crowded" }, { 3, "masking" } })
    {
        g.setColour (ScreenState::gradeColour (grade));
        g.fillRect (juce::Rectangle<float> (x, topLeft.y + 2.0f, 8.0f, 8.0f));
        g.setColour (palette::sage);
        g.drawText (label, juce::Rectangle<float> (x + 12.0f, topLeft.y, 60.0f, 12.0f), juce::Justification::centredLeft, false);
        // The 28 px are the 8 px swatch, the 4 px gap before the label and 16 px before the next
        // entry.
        x += measureTextWidth (font, label) + 28.0f;
    }

    // Takes off the gap after the last entry, so the width ends with its label.
    return x - 16.0f - topLeft.x;
}

size_t SongPainter::bytesOfImages() const noexcept
{
    // Counts four bytes per ARGB pixel, and 0 until drawGrid has first made the image.
    return gridPixels.isValid() ? static_cast<size_t> (gridPixels.getWidth()) * static_cast<size_t> (gridPixels.getHeight()) * 4u : 0u;
}

} // namespace tsl::ui

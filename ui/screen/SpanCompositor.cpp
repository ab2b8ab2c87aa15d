/*
 * Rasterises the area between a polyline and a floor line into an ARGB image. begin fixes the
 * image, the scale and offset and the clip, and fillUnder reads that state, so begin has to come
 * first. fillUnder measures the columns from left to right, blending the pixels the polyline
 * crosses as it goes, then grows spans of whole columns downwards row by row, walks the partly
 * covered side columns, and last blends the row the floor cuts through. These passes touch
 * separate pixels, since blending one twice would apply a translucent fill twice.
 */
#include "ui/screen/SpanCompositor.h"

#include "ui/screen/PixelBlend.h"

#include <algorithm>
#include <cmath>

namespace tsl::ui
{
namespace
{
// Adding a half before truncating rounds to the nearest level: coverage 0.5 gives 127.5 + 0.5 =
// 128. The clamp absorbs rounding errors in the area sums that would land just outside 0..1.
int levelOf (double coverage) noexcept
{
    return static_cast<int> (std::clamp (coverage, 0.0, 1.0) * 255.0 + 0.5);
}

// Turns a level back into a share of a pixel, so that it can be multiplied by another share.
double b2f (int level) noexcept
{
    return static_cast<double> (level) / 255.0;
}
} // namespace

void SpanCompositor::begin (juce::Image& image, const juce::AffineTransform& pointsToPixels, juce::Rectangle<int> clip)
{
    // Without rotation or shear, a vertical line in points stays a device column, which the
    // column-wise fill depends on.
    jassert (image.getFormat() == juce::Image::ARGB && pointsToPixels.mat01 == 0.0f && pointsToPixels.mat10 == 0.0f);
    target = image;
    scaleX = pointsToPixels.mat00;
    scaleY = pointsToPixels.mat11;
    offsetX = pointsToPixels.mat02;
    offsetY = pointsToPixels.mat12;
    deviceClip = clip.transformedBy (pointsToPixels).getIntersection (image.getBounds());
}

void SpanCompositor::fillUnder (const juce::Point<float>* edge, int count, float floorY, const Fill& fill)
{
    if (count < 2 || deviceClip.isEmpty())
        return;

    points.resize (static_cast<size_t> (count));

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto p = toPixels (edge[i]);
        points[i] = { static_cast<double> (p.x), static_cast<double> (p.y) };
    }

    const auto floor = static_cast<double> (floorY * scaleY + offsetY);
    const auto left = points.front().x, right = points.back().x;
    // Only the end points set the horizontal extent, so x must not decrease along the edge. With
    // left 10.25 and right 14.5, columns 10 to 14 are visited and endColumn is 15.
    const int firstColumn = std::max (deviceClip.getX(), static_cast<int> (std::floor (left)));
    const int endColumn = std::min (deviceClip.getRight(), static_cast<int> (std::ceil (right)));
    const auto bottom = std::min (static_cast<double> (deviceClip.getBottom()), floor);
    const int endRow = static_cast<int> (std::ceil (bottom));

    if (firstColumn >= endColumn || endRow <= deviceClip.getY())
        return;

    if (fill.pattern != nullptr)
    {
        // One row of the stripes, long enough to be read from any phase.
        patternRow.resize (static_cast<size_t> (endColumn - firstColumn + fill.period));

        for (size_t i = 0; i < patternRow.size(); ++i)
            patternRow[i] = fill.pattern[i % static_cast<size_t> (fill.period)];
    }

    const juce::Image::BitmapData pixels (target, juce::Image::BitmapData::readWrite);
    const auto rowAt = [&pixels] (int y) { return reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y)); };
    // The second modulo keeps the index in 0..period-1 when the sum is negative: with period 8, a
    // sum of -3 gives -3, then 5.
    const auto patternAt = [&fill] (int x, int y) { return ((x + y + fill.phase) % fill.period + fill.period) % fill.period; };

    // The last row is covered only in part where the floor, not the clip, ends the region.
    const auto lastRowShare = bottom - static_cast<double> (endRow - 1);
    // With bottom at 20.25, endRow is 21, the share is 0.25 and the full rows stop before row 20.
    // With bottom at exactly 20 the share is 1 and row 19 counts as full.
    const int fullEndRow = lastRowShare < 1.0 ? endRow - 1 : endRow;

    columns.resize (static_cast<size_t> (endColumn - firstColumn));
    slopes.resize (points.size());

    for (size_t i = 0; i + 1 < points.size(); ++i)
        slopes[i] = points[i + 1].x > points[i].x ? (points[i + 1].y - points[i].y) / (points[i + 1].x - points[i].x) : 0.0;

    size_t segment = 0;

    // Each column: where the polyline crosses it, pixel by pixel with the exact area under it; below
    // that it is full, or as full as the share of the column the region spans.
    for (int c = firstColumn; c < endColumn; ++c)
    {
        auto& column = columns[static_cast<size_t> (c - firstColumn)];
        // The part of the column inside the region. A left end at 10.25 leaves column 10 a width
        // of 0.75, hence a fullLevel of 191.
        const auto a = std::max (static_cast<double> (c), left), b = std::min (static_cast<double> (c + 1), right);

        // segment only moves forward, because a never decreases from column to column. Stopping at
        // the last segment keeps segment + 1 a valid index.
        while (segment + 2 < points.size() && points[segment + 1].x <= a)
            ++segment;

        // The polyline's pieces inside the column, each with its lowest and highest y.
        pieces.clear();
        double lowest = 0.0, highest = 0.0;

        for (auto s = segment; s + 1 < points.size() && points[s].x < b; ++s)
        {
            const auto xa = std::max (points[s].x, a), xb = std::min (points[s + 1].x, b);

            // A vertical step has no width and adds no area of its own; the pieces on either side
            // carry its two heights.
            if (xb <= xa)
                continue;

            const auto ya = points[s].y + slopes[s] * (xa - points[s].x), yb = points[s].y + slopes[s] * (xb - points[s].x);
            const Piece piece { xb - xa, std::min (ya, yb), std::max (ya, yb) };
            lowest = pieces.empty() ? piece.low : std::min (lowest, piece.low);
            highest = pieces.empty() ? piece.high : std::max (highest, piece.high);
            pieces.push_back (piece);
        }

        if (pieces.empty())
            lowest = highest = points[segment].y;

        // The area between the pieces and a level t below them.
        const auto areaAboveLevel = [this] (double t)
        {
            double area = 0.0;

            for (const auto& piece : pieces)
            {
                if (t >= piece.high)
                    area += piece.width * (t - 0.5 * (piece.low + piece.high));
                else if (t > piece.low)
                    area += 0.5 * (t - piece.low) * (t - piece.low) * piece.width / (piece.high - piece.low);
            }

            return area;
        };

        column.partialFrom = std::max (deviceClip.getY(), static_cast<int> (std::floor (lowest)));
        column.fullFrom = std::min (std::max (column.partialFrom, static_cast<int> (std::ceil (highest))), fullEndRow);
        column.fullLevel = levelOf (b - a);

        // Starting from the area already above the first row leaves out whatever the clip's top
        // cuts off. Each later row is the difference of two successive areas.
        auto above = areaAboveLevel (static_cast<double> (column.partialFrom));
        auto index = fill.pattern != nullptr ? patternAt (c, column.partialFrom) : 0;

        for (int y = column.partialFrom; y < column.fullFrom; ++y)
        {
            const auto t1 = std::min (static_cast<double> (y + 1), bottom);
            const auto below = areaAboveLevel (t1);
            blendPixel (rowAt (y)[c], levelOf (below - above), fill.pattern != nullptr ? fill.pattern[index] : fill.colour);
            above = below;
            // One row down raises x + y by one, so the stripe index steps by one and wraps without
            // another modulo.
            index = index + 1 == fill.period ? 0 : index + 1;
        }
    }

    // Below the polyline, row by row: the columns that become whole at a row join the spans of
    // their neighbours, and every span is blended; a column the region spans only in part (at
    // its sides) is blended on its own.
    const int width = endColumn - firstColumn;
    spanEnd.assign (static_cast<size_t> (width), 0);
    spanStart.assign (static_cast<size_t> (width), 0);
    spanSlot.assign (static_cast<size_t> (width), -1);
    whole.assign (static_cast<size_t> (width), 0);
    spans.clear();
    sides.clear();
    // One list head per row, counted from the clip's top, with -1 for an empty list. nextTurning
    // links the columns that share a row.
    turnsWhole.assign (static_cast<size_t> (std::max (fullEndRow - deviceClip.getY(), 0) + 1), -1);
    nextTurning.assign (static_cast<size_t> (width), -1);

    int firstWholeRow = fullEndRow;

    for (int c = 0; c < width; ++c)
    {
        const auto& column = columns[static_cast<size_t> (c)];

        if (column.fullFrom >= fullEndRow)
            continue;

        firstWholeRow = std::min (firstWholeRow, column.fullFrom);

        // Side columns never enter whole, so no span can join across them and blend them at full
        // strength.
        if (column.fullLevel < 255)
        {
            sides.push_back (c);
            continue;
        }

        auto& first = turnsWhole[static_cast<size_t> (column.fullFrom - deviceClip.getY())];
        nextTurning[static_cast<size_t> (c)] = first;
        first = c;
    }

    // Removes in constant time by moving the last span into the freed slot. The -1 is written last
    // because the removed span may itself be the last one.
    const auto removeSpan = [this] (int start)
    {
        const auto slot = spanSlot[static_cast<size_t> (start)];
        const auto moved = spans.back();
        spans[static_cast<size_t> (slot)] = moved;
        spanSlot[static_cast<size_t> (moved)] = slot;
        spans.pop_back();
        spanSlot[static_cast<size_t> (start)] = -1;
    };

    for (int y = firstWholeRow; y < fullEndRow; ++y)
    {
        for (int c = turnsWhole[static_cast<size_t> (y - deviceClip.getY())]; c >= 0; c = nextTurning[static_cast<size_t> (c)])
        {
            // Only the entries at a span's two ends are kept current, which is enough because a
            // newly whole column can touch a neighbour only at its end. If 3..4 and 6..7 are spans
            // and column 5 turns whole, start becomes 3 and end 8, and one span replaces two.
            whole[static_cast<size_t> (c)] = 1;
            int start = c, end = c + 1;

            if (c > 0 && whole[static_cast<size_t> (c - 1)] != 0)
            {
                start = spanStart[static_cast<size_t> (c - 1)];
                removeSpan (start);
            }

            if (c + 1 < width && whole[static_cast<size_t> (c + 1)] != 0)
            {
                end = spanEnd[static_cast<size_t> (c + 1)];
                removeSpan (c + 1);
            }

            spanEnd[static_cast<size_t> (start)] = end;
            spanStart[static_cast<size_t> (end - 1)] = start;
            spanSlot[static_cast<size_t> (start)] = static_cast<int> (spans.size());
            spans.push_back (start);
        }

        auto* row = rowAt (y);

        // Spans carry over from row to row, since a column stays whole down to fullEndRow. They
        // never overlap, so their order in the list does not matter.
        for (const auto start : spans)
        {
            const int from = firstColumn + start, to = firstColumn + spanEnd[static_cast<size_t> (start)];

            if (fill.pattern == nullptr)
                pixelBlend::blendRowSolid (row + from, fill.colour, to - from);
            else
                pixelBlend::blendRow (row + from, patternRow.data() + patternAt (from, y), to - from);
        }
    }

    // The columns at the region's sides are their own pixels: each is walked down, its stripe stepped.
    for (const auto side : sides)
    {
        const auto& column = columns[static_cast<size_t> (side)];
        const int c = firstColumn + side;
        auto index = fill.pattern != nullptr ? patternAt (c, column.fullFrom) : 0;

        for (int y = column.fullFrom; y < fullEndRow; ++y)
        {
            blendPixel (rowAt (y)[c], column.fullLevel, fill.pattern != nullptr ? fill.pattern[index] : fill.colour);
            index = index + 1 == fill.period ? 0 : index + 1;
        }
    }

    // The passes above stop before this row. Its share multiplies the column's own: a share of
    // 0.25 on a whole column gives level 64.
    if (fullEndRow < endRow)
    {
        auto* row = rowAt (fullEndRow);

        for (int c = firstColumn; c < endColumn; ++c)
        {
            const auto& column = columns[static_cast<size_t> (c - firstColumn)];

            if (fullEndRow >= column.fullFrom)
                blendPixel (row[c], levelOf (lastRowShare * (b2f (column.fullLevel))),
                            fill.pattern != nullptr ? fill.pattern[patternAt (c, fullEndRow)] : fill.colour);
        }
    }
}

} // namespace tsl::ui

#include "ui/screen/SpanCompositor.h"

#include "ui/screen/PixelBlend.h"

#include <algorithm>
#include <cmath>

namespace tsl::ui
{
namespace
{
/** The area between a line of this width from height ya to height yb and the level t below it,
    where the line lies above t. */
double areaAbove (double width, double ya, double yb, double t) noexcept
{
    if (ya >= t && yb >= t)
        return 0.0;

    if (ya <= t && yb <= t)
        return width * (t - 0.5 * (ya + yb));

    // The line crosses t: a triangle on the side above it.
    const auto low = std::min (ya, yb), high = std::max (ya, yb);
    return 0.5 * (t - low) * (t - low) * width / (high - low);
}

/** The polyline's y at x, on the segment from a to b. */
double yAt (juce::Point<double> a, juce::Point<double> b, double x) noexcept
{
    return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : std::min (a.y, b.y);
}

int levelOf (double coverage) noexcept
{
    return static_cast<int> (std::clamp (coverage, 0.0, 1.0) * 255.0 + 0.5);
}

double b2f (int level) noexcept
{
    return static_cast<double> (level) / 255.0;
}
} // namespace

void SpanCompositor::begin (juce::Image& image, const juce::AffineTransform& pointsToPixels, juce::Rectangle<int> clip)
{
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
    const auto patternAt = [&fill] (int x, int y) { return ((x + y + fill.phase) % fill.period + fill.period) % fill.period; };

    // The last row is covered only in part where the floor, not the clip, ends the region.
    const auto lastRowShare = bottom - static_cast<double> (endRow - 1);
    const int fullEndRow = lastRowShare < 1.0 ? endRow - 1 : endRow;

    columns.resize (static_cast<size_t> (endColumn - firstColumn));
    size_t segment = 0;

    // Each column: where the polyline crosses it, pixel by pixel with the exact area under it; below
    // that it is full, or as full as the share of the column the region spans.
    for (int c = firstColumn; c < endColumn; ++c)
    {
        auto& column = columns[static_cast<size_t> (c - firstColumn)];
        const auto a = std::max (static_cast<double> (c), left), b = std::min (static_cast<double> (c + 1), right);

        while (segment + 2 < points.size() && points[segment + 1].x <= a)
            ++segment;

        auto lowest = yAt (points[segment], points[segment + 1], a), highest = lowest;
        size_t last = segment;

        while (last + 2 < points.size() && points[last + 1].x < b)
        {
            ++last;
            lowest = std::min (lowest, points[last].y);
            highest = std::max (highest, points[last].y);
        }

        const auto atB = yAt (points[last], points[last + 1], b);
        lowest = std::min (lowest, atB);
        highest = std::max (highest, atB);

        // The polyline's pieces inside the column, each with its ends' heights.
        pieces.clear();

        for (auto s = segment; s <= last; ++s)
        {
            const auto xa = std::max (points[s].x, a), xb = std::min (points[s + 1].x, b);

            if (xb > xa)
                pieces.push_back ({ xb - xa, yAt (points[s], points[s + 1], xa), yAt (points[s], points[s + 1], xb) });
        }

        const auto areaAboveLevel = [this] (double t)
        {
            double area = 0.0;

            for (const auto& piece : pieces)
                area += areaAbove (piece.width, piece.startY, piece.endY, t);

            return area;
        };

        column.partialFrom = std::max (deviceClip.getY(), static_cast<int> (std::floor (lowest)));
        column.fullFrom = std::min (std::max (column.partialFrom, static_cast<int> (std::ceil (highest))), fullEndRow);
        column.fullLevel = levelOf (b - a);

        auto above = areaAboveLevel (static_cast<double> (column.partialFrom));
        auto index = fill.pattern != nullptr ? patternAt (c, column.partialFrom) : 0;

        for (int y = column.partialFrom; y < column.fullFrom; ++y)
        {
            const auto t1 = std::min (static_cast<double> (y + 1), bottom);
            const auto below = areaAboveLevel (t1);
            blendPixel (rowAt (y)[c], levelOf (below - above), fill.pattern != nullptr ? fill.pattern[index] : fill.colour);
            above = below;
            index = index + 1 == fill.period ? 0 : index + 1;
        }
    }

    // Below the polyline, row by row: spans of whole columns, blocks of them at a time, and the
    // columns at the region's sides that it covers only in part.
    constexpr int block = 8;
    const int blocks = (endColumn - firstColumn + block - 1) / block;
    blockFullFrom.resize (static_cast<size_t> (blocks));
    int firstFullRow = fullEndRow;

    for (int k = 0; k < blocks; ++k)
    {
        int from = 0;

        for (int c = firstColumn + k * block; c < std::min (endColumn, firstColumn + (k + 1) * block); ++c)
        {
            from = std::max (from, columns[static_cast<size_t> (c - firstColumn)].fullFrom);
            firstFullRow = std::min (firstFullRow, columns[static_cast<size_t> (c - firstColumn)].fullFrom);
        }

        blockFullFrom[static_cast<size_t> (k)] = from;
    }

    for (int y = std::min (firstFullRow, fullEndRow); y < fullEndRow; ++y)
    {
        auto* row = rowAt (y);

        for (int k = 0; k < blocks;)
        {
            const int blockStart = firstColumn + k * block;

            if (blockFullFrom[static_cast<size_t> (k)] > y)
            {
                // A block the polyline still crosses at this row: its columns one by one.
                for (int c = blockStart; c < std::min (endColumn, blockStart + block); ++c)
                {
                    const auto& column = columns[static_cast<size_t> (c - firstColumn)];

                    if (y >= column.fullFrom)
                        blendPixel (row[c], column.fullLevel, fill.pattern != nullptr ? fill.pattern[patternAt (c, y)] : fill.colour);
                }

                ++k;
                continue;
            }

            int end = k + 1;

            while (end < blocks && blockFullFrom[static_cast<size_t> (end)] <= y)
                ++end;

            // The side columns may be covered in part; the rest of the run is whole.
            int from = blockStart, to = std::min (endColumn, firstColumn + end * block);

            for (const int side : { from, to - 1 })
            {
                const auto& column = columns[static_cast<size_t> (side - firstColumn)];

                if (column.fullLevel < 255)
                    blendPixel (row[side], column.fullLevel, fill.pattern != nullptr ? fill.pattern[patternAt (side, y)] : fill.colour);

                if (from == to - 1)
                    break;
            }

            from += columns[static_cast<size_t> (from - firstColumn)].fullLevel < 255 ? 1 : 0;
            to -= to > from && columns[static_cast<size_t> (to - 1 - firstColumn)].fullLevel < 255 ? 1 : 0;

            if (to > from)
            {
                if (fill.pattern == nullptr)
                    pixelBlend::blendRowSolid (row + from, fill.colour, to - from);
                else
                    pixelBlend::blendRow (row + from, patternRow.data() + patternAt (from, y), to - from);
            }

            k = end;
        }
    }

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

void SpanCompositor::blendPixel (juce::PixelARGB& pixel, int level, juce::PixelARGB source) noexcept
{
    if (level >= 255)
        pixel.blend (source);
    else if (level > 0)
        pixel.blend (source, static_cast<juce::uint32> (level));
}

} // namespace tsl::ui

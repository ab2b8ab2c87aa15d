/*
 * Draws a polyline as an anti-aliased stroke into an ARGB image, one pixel column at a time. begin
 * must run first: it keeps the image, scale, offsets and clip that later strokes share. stroke
 * turns the points into segments, moves a window over them as the columns advance, gathers the
 * greatest coverage of each pixel through coverColumn and hands the column to
 * pixelBlend::blendColumn as levels. coverColumn works four rows at a time with SSE2 or NEON,
 * chosen when compiling, and leaves the rest to coverColumnPlain. The vectors are refilled by each
 * stroke, so two threads must not share one object.
 */
#include "ui/screen/ColumnStroker.h"

#include "ui/screen/PixelBlend.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define TESSALOOM_STROKE_LANES 1
#elif defined(__ARM_NEON)
 #include <arm_neon.h>
 #define TESSALOOM_STROKE_LANES 2
#else
 #define TESSALOOM_STROKE_LANES 0
#endif

namespace tsl::ui
{

// Projects each pixel centre onto the segment, then turns its distance from the nearest point
// there into coverage: reach less distance, limited to 0 … 1. With a reach of 2, a centre 1 away
// is covered fully, one 1.5 away by half and one 2 away not at all.
void ColumnStroker::coverColumnPlain (const Segment& s, float x, float y0, float reach, float* out, int count) noexcept
{
    const float px = x - s.ax, base = y0 + 0.5f;

    for (int i = 0; i < count; ++i)
    {
        const float py = (base + static_cast<float> (i)) - s.ay;
        // A segment without length has an inverseLengthSquared of 0, so t is 0 and the distance is
        // that to its first point: a repeated point gives a round dot.
        const float t = std::min (std::max ((px * s.dx + py * s.dy) * s.inverseLengthSquared, 0.0f), 1.0f);
        const float ex = px - t * s.dx, ey = py - t * s.dy;
        const float inside = std::min (std::max (reach - std::sqrt (ex * ex + ey * ey), 0.0f), 1.0f);
        // Keeps the greater value instead of a sum, so pixels near a join, which two segments
        // reach, are not covered twice.
        out[i] = std::max (out[i], inside);
    }
}

void ColumnStroker::coverColumn (const Segment& s, float x, float y0, float reach, float* out, int count) noexcept
{
#if TESSALOOM_STROKE_LANES == 1
    int i = 0;
    const auto px = _mm_set1_ps (x - s.ax), dx = _mm_set1_ps (s.dx), dy = _mm_set1_ps (s.dy);
    const auto inverse = _mm_set1_ps (s.inverseLengthSquared), ay = _mm_set1_ps (s.ay), reaches = _mm_set1_ps (reach);
    const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), base = _mm_set1_ps (y0 + 0.5f);
    // x is the same all down the column, so this part of the dot product is worked out once.
    const auto pxDx = _mm_mul_ps (px, dx);

    for (; i + 4 <= count; i += 4)
    {
        // _mm_set_ps takes the highest lane first: row i lands in lane 0, where the load and store
        // put out[i].
        const auto rows = _mm_set_ps (static_cast<float> (i + 3), static_cast<float> (i + 2), static_cast<float> (i + 1), static_cast<float> (i));
        const auto py = _mm_sub_ps (_mm_add_ps (base, rows), ay);
        const auto t = _mm_min_ps (_mm_max_ps (_mm_mul_ps (_mm_add_ps (pxDx, _mm_mul_ps (py, dy)), inverse), zero), one);
        const auto ex = _mm_sub_ps (px, _mm_mul_ps (t, dx)), ey = _mm_sub_ps (py, _mm_mul_ps (t, dy));
        const auto distance = _mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (ex, ex), _mm_mul_ps (ey, ey)));
        const auto inside = _mm_min_ps (_mm_max_ps (_mm_sub_ps (reaches, distance), zero), one);
        _mm_storeu_ps (out + i, _mm_max_ps (_mm_loadu_ps (out + i), inside));
    }

    // Up to three rows are left; y0 moves down with out, so they keep their places. stroke asks
    // for multiples of four and leaves none.
    if (i < count)
        coverColumnPlain (s, x, y0 + static_cast<float> (i), reach, out + i, count - i);
#elif TESSALOOM_STROKE_LANES == 2
    // The same operations in the same order as the plain path, each rounded on its own.
    int i = 0;
    const auto px = vdupq_n_f32 (x - s.ax), dx = vdupq_n_f32 (s.dx), dy = vdupq_n_f32 (s.dy);
    const auto inverse = vdupq_n_f32 (s.inverseLengthSquared), ay = vdupq_n_f32 (s.ay), reaches = vdupq_n_f32 (reach);
    const auto zero = vdupq_n_f32 (0.0f), one = vdupq_n_f32 (1.0f), base = vdupq_n_f32 (y0 + 0.5f);
    const auto pxDx = vmulq_f32 (px, dx);
    const float firstRows[] { 0.0f, 1.0f, 2.0f, 3.0f };
    auto rows = vld1q_f32 (firstRows);

    for (; i + 4 <= count; i += 4, rows = vaddq_f32 (rows, vdupq_n_f32 (4.0f)))
    {
        const auto py = vsubq_f32 (vaddq_f32 (base, rows), ay);
        const auto t = vminq_f32 (vmaxq_f32 (vmulq_f32 (vaddq_f32 (pxDx, vmulq_f32 (py, dy)), inverse), zero), one);
        const auto ex = vsubq_f32 (px, vmulq_f32 (t, dx)), ey = vsubq_f32 (py, vmulq_f32 (t, dy));
        const auto distance = vsqrtq_f32 (vaddq_f32 (vmulq_f32 (ex, ex), vmulq_f32 (ey, ey)));
        const auto inside = vminq_f32 (vmaxq_f32 (vsubq_f32 (reaches, distance), zero), one);
        vst1q_f32 (out + i, vmaxq_f32 (vld1q_f32 (out + i), inside));
    }

    if (i < count)
        coverColumnPlain (s, x, y0 + static_cast<float> (i), reach, out + i, count - i);
#else
    coverColumnPlain (s, x, y0, reach, out, count);
#endif
}

void ColumnStroker::begin (juce::Image& image, const juce::AffineTransform& pointsToPixels, juce::Rectangle<int> deviceClip)
{
    // One scale has to serve both axes, as widths and distances are measured with it; a rotation
    // could also undo the left-to-right order that stroke needs.
    jassert (image.getFormat() == juce::Image::ARGB && pointsToPixels.mat01 == 0.0f && pointsToPixels.mat10 == 0.0f
             && pointsToPixels.mat00 == pointsToPixels.mat11);
    // A juce::Image is a counted reference: this shares the caller's pixels and keeps them alive
    // until another image takes its place.
    target = image;
    scale = pointsToPixels.mat00;
    offsetX = pointsToPixels.mat02;
    offsetY = pointsToPixels.mat12;
    clip = deviceClip.getIntersection (image.getBounds());
}

void ColumnStroker::stroke (const juce::Point<float>* points, int count, float widthPoints, juce::PixelARGB colour, Ends ends)
{
    // A single point makes no segment, so it draws nothing, even with round ends.
    if (count < 2 || clip.isEmpty() || ! target.isValid())
        return;

    segments.resize (static_cast<size_t> (count - 1));
    slopes.resize (segments.size());

    for (int i = 0; i + 1 < count; ++i)
    {
        const float ax = points[i].x * scale + offsetX, ay = points[i].y * scale + offsetY;
        const float bx = points[i + 1].x * scale + offsetX, by = points[i + 1].y * scale + offsetY;
        const float dx = bx - ax, dy = by - ay, lengthSquared = dx * dx + dy * dy;
        segments[static_cast<size_t> (i)] = { ax, ay, dx, dy, lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f };
        // A vertical segment gets 0 instead of a division by zero; the row search below then goes
        // by dx, not by this slope.
        slopes[static_cast<size_t> (i)] = dx > 0.0f ? dy / dx : 0.0f;
    }

    // Coverage falls from full to none over the pixel either side of the stroke's edge.
    const float reach = 0.5f * widthPoints * scale + 0.5f;
    const float left = segments.front().ax, right = segments.back().ax + segments.back().dx;
    const float margin = ends == Ends::round ? reach : 0.0f;
    // Into the clip before a float becomes an int: a curve far off the screen is no overflow.
    const auto within = [] (float value, int low, int high) { return static_cast<int> (std::clamp (value, static_cast<float> (low), static_cast<float> (high))); };
    const auto toRow = [&] (float y) { return within (y, clip.getY(), clip.getBottom()); };
    const int firstColumn = within (std::floor (left - margin), clip.getX(), clip.getRight());
    const int endColumn = within (std::ceil (right + margin), clip.getX(), clip.getRight());

    const juce::Image::BitmapData pixels (target, juce::Image::BitmapData::readWrite);
    const auto n = segments.size();
    // The segments from lo up to, not including, hi may touch the current column. Both ends move
    // only forward, which holds because x never decreases along the points; if it did, segments
    // would be dropped too early or taken up too late.
    size_t lo = 0, hi = 0;

    for (int c = firstColumn; c < endColumn; ++c)
    {
        const float x = static_cast<float> (c) + 0.5f;

        while (lo < n && segments[lo].ax + segments[lo].dx + reach < x)
            ++lo;

        while (hi < n && segments[hi].ax - reach <= x)
            ++hi;

        if (lo >= hi)
            continue;

        // The rows each segment can reach in this column (its y over the column's reach, and the
        // reach above and below), and all of them together.
        int top = clip.getBottom(), bottom = clip.getY();
        rows.resize (hi - lo);

        for (auto s = lo; s < hi; ++s)
        {
            const auto& segment = segments[s];
            const float slope = slopes[s], end = segment.ax + segment.dx;
            // Only the part of the segment within reach of the column centre counts, so the rows
            // come from its y at the two limits of that part.
            const float xa = std::clamp (x - reach, segment.ax, end), xb = std::clamp (x + reach, segment.ax, end);
            const float ya = segment.dx > 0.0f ? segment.ay + slope * (xa - segment.ax) : segment.ay;
            const float yb = segment.dx > 0.0f ? segment.ay + slope * (xb - segment.ax) : segment.ay + segment.dy;
            // A segment wholly above or below the clip has both rows limited to the same edge, so
            // first equals last and it is passed over.
            const int first = toRow (std::floor (std::min (ya, yb) - reach));
            const int last = toRow (std::ceil (std::max (ya, yb) + reach));
            rows[s - lo] = { first, std::max (first, last) };

            if (first < last)
            {
                top = std::min (top, first);
                bottom = std::max (bottom, last);
            }
        }

        if (top >= bottom)
            continue;

        // Room for whole groups of four: the rows past a segment's own are covered as far as they
        // really are, so the lanes may run on into them.
        const int height = bottom - top;
        // Clears the last column's values, which coverColumn's maximum would otherwise keep. With
        // a height of 7 and a segment covering 5 rows from row 2, the lanes write 8 values, at 2 …
        // 9, just inside the 7 + 3.
        coverage.assign (static_cast<size_t> (height + 3), 0.0f);

        // A flat end covers the column it falls in as far as the stroke reaches into it, as the
        // stroke is across where it ends.
        const bool flat = ends == Ends::flat;
        // With left at 10.75, column 10 gets a share of 0.25, and across moves from 10.5 to 10.75,
        // so the distance is measured at the end itself and its rounding does not show.
        const float share = flat ? std::clamp (std::min (static_cast<float> (c + 1), right) - std::max (static_cast<float> (c), left), 0.0f, 1.0f) : 1.0f;
        const float across = flat ? std::clamp (x, left, right) : x;

        for (auto s = lo; s < hi; ++s)
            if (const auto [first, end] = rows[s - lo]; first < end)
                coverColumn (segments[s], across, static_cast<float> (first), reach, coverage.data() + (first - top), (end - first + 3) & ~3);

        levels.resize (static_cast<size_t> (height));

        for (size_t i = 0; i < levels.size(); ++i)
        {
            // Rounds to the nearest level: half coverage gives 127.5 + 0.5 = 128. Full coverage
            // gives 255, raised to 256 because blendColumn takes the source whole only from there.
            const auto level = static_cast<juce::uint16> (coverage[i] * share * 255.0f + 0.5f);
            levels[i] = level >= 255 ? juce::uint16 (256) : level;
        }

        // lineStride counts bytes, while blendColumn steps in pixels, hence the division.
        pixelBlend::blendColumn (reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (c, top)), pixels.lineStride / pixels.pixelStride,
                                 colour, levels.data(), height);
    }
}

} // namespace tsl::ui

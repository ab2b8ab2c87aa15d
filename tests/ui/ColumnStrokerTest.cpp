#include "ui/screen/ColumnStroker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using tsl::ui::ColumnStroker;

// The lanes give every pixel the bits the plain path gives it, whatever the segment and the
// length of the column.
TEST (ColumnStroker, LanesCoverToTheBitsOfThePlainPath)
{
    juce::Random random (23);

    for (int trial = 0; trial < 400; ++trial)
    {
        const auto any = [&random] (float range) { return (random.nextFloat() - 0.5f) * range; };
        const float dx = trial % 7 == 0 ? 0.0f : random.nextFloat() * 12.0f, dy = trial % 5 == 0 ? 0.0f : any (40.0f);
        const float lengthSquared = dx * dx + dy * dy;
        const ColumnStroker::Segment segment { any (20.0f), any (20.0f), dx, dy, lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f };
        const int count = trial % 19;
        const float x = any (24.0f), y0 = std::floor (any (30.0f)), reach = 0.5f + random.nextFloat() * 2.5f;

        std::vector<float> lanes (static_cast<size_t> (count) + 1), plain (lanes.size());

        for (size_t i = 0; i < lanes.size(); ++i)
            lanes[i] = plain[i] = random.nextFloat() < 0.3f ? random.nextFloat() : 0.0f;

        ColumnStroker::coverColumn (segment, x, y0, reach, lanes.data(), count);
        ColumnStroker::coverColumnPlain (segment, x, y0, reach, plain.data(), count);
        EXPECT_EQ (std::memcmp (lanes.data(), plain.data(), lanes.size() * sizeof (float)), 0) << "trial " << trial;
    }
}

namespace
{
/** The alpha of every pixel of one column of white stroked over clear pixels. */
std::vector<int> columnAlphas (const juce::Image& image, int x)
{
    std::vector<int> alphas;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        alphas.push_back (pixels.getPixelColour (x, y).getAlpha());

    return alphas;
}

int sum (const std::vector<int>& values)
{
    int total = 0;
    for (const auto v : values)
        total += v;
    return total;
}
} // namespace

// A level stroke covers each column it crosses by its width, wherever it lies between pixel
// centres and under any scale; round ends reach half the width past the ends, flat ones stop there,
// covering the column an end falls in by the share of it the stroke crosses.
TEST (ColumnStroker, ALevelStrokeCoversItsWidthAndEndsRoundOrFlat)
{
    for (const float scale : { 1.0f, 1.5f, 2.0f })
        for (const float y : { 10.0f, 10.3f, 10.5f, 10.77f })
        {
            SCOPED_TRACE (juce::String (scale) + "x at " + juce::String (y));
            const auto pointsToPixels = juce::AffineTransform::scale (scale);
            const std::vector<juce::Point<float>> line { { 4.25f, y }, { 12.0f, y }, { 20.75f, y } };

            for (const auto ends : { ColumnStroker::Ends::round, ColumnStroker::Ends::flat })
            {
                juce::Image image (juce::Image::ARGB, 64, 48, true, juce::SoftwareImageType());
                ColumnStroker stroker;
                stroker.begin (image, pointsToPixels, image.getBounds());
                stroker.stroke (line.data(), static_cast<int> (line.size()), 2.0f, juce::PixelARGB (255, 255, 255, 255), ends);

                // Well inside: the width in device pixels, to a level of rounding per pixel.
                EXPECT_NEAR (sum (columnAlphas (image, juce::roundToInt (12.0f * scale))), 255.0f * 2.0f * scale, 3.0f);

                const int endColumn = static_cast<int> (20.75f * scale);
                const auto endShare = 20.75f * scale - static_cast<float> (endColumn);

                if (ends == ColumnStroker::Ends::flat)
                {
                    EXPECT_EQ (sum (columnAlphas (image, endColumn + 1)), 0) << "nothing past a flat end";
                    EXPECT_NEAR (sum (columnAlphas (image, endColumn)), 255.0f * 2.0f * scale * endShare, 4.0f);
                }
                else
                {
                    EXPECT_GT (sum (columnAlphas (image, endColumn + 1)), 0) << "a round end reaches past the last point";
                    EXPECT_EQ (sum (columnAlphas (image, static_cast<int> ((20.75f + 1.0f) * scale) + 2)), 0) << "by half the width";
                }
            }
        }
}

// Where a stroke's segments meet or fold back, their pixels are blended once, not once a segment.
TEST (ColumnStroker, AJoinIsBlendedOnce)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    ColumnStroker stroker;
    stroker.begin (image, {}, image.getBounds());
    const std::vector<juce::Point<float>> spike { { 2.0f, 30.0f }, { 20.0f, 5.0f }, { 20.0f, 30.0f }, { 38.0f, 30.0f } };
    stroker.stroke (spike.data(), static_cast<int> (spike.size()), 3.0f, juce::PixelARGB (128, 128, 0, 0), ColumnStroker::Ends::round);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int touched = 0;

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (const auto alpha = pixels.getPixelColour (x, y).getAlpha(); alpha > 0)
            {
                ++touched;
                EXPECT_LE (alpha, 128) << x << ", " << y << ": half-transparent red laid twice would be darker";
            }

    EXPECT_GT (touched, 100);
    EXPECT_EQ (pixels.getPixelColour (20, 30).getAlpha(), 128) << "the corner where three segments meet";
}

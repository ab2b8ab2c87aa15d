#include "engine/CpuFeatures.h"
#include "ui/screen/PixelBlend.h"
#include "ui/screen/PixelCopy.h"
#include "ui/screen/SpanCompositor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::PixelARGB randomPixel (juce::Random& random)
{
    // Premultiplied, as the screen's layers are: no channel above the alpha.
    const auto alpha = static_cast<juce::uint8> (random.nextInt (256));
    const auto channel = [&] { return static_cast<juce::uint8> (random.nextInt (alpha + 1)); };
    return { alpha, channel(), channel(), channel() };
}

bool sameBits (const std::vector<juce::PixelARGB>& a, const std::vector<juce::PixelARGB>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].getNativeARGB() != b[i].getNativeARGB())
            return false;

    return true;
}
} // namespace

// The lanes (eight and four wide) give every pixel the bits the plain path gives it, whatever the
// length and alignment of the row.
TEST (PixelBlend, LanesBlendToTheBitsOfThePlainPath)
{
    juce::Random random (11);

    for (const bool fourWideOnly : { false, true })
    for (int count = 0; count < 41; ++count)
        for (int offset = 0; offset < 4; ++offset)
        {
            tsl::usePlainPathsOnly (fourWideOnly);
            std::vector<juce::PixelARGB> source (static_cast<size_t> (count + offset)), under (source.size());

            for (size_t i = 0; i < source.size(); ++i)
            {
                source[i] = randomPixel (random);
                under[i] = randomPixel (random);
            }

            // Extremes that round and saturate: opaque, clear, and full channels under them.
            if (count > 2)
            {
                source[static_cast<size_t> (offset)] = { 255, 255, 255, 255 };
                source[static_cast<size_t> (offset + 1)] = { 0, 0, 0, 0 };
                under[static_cast<size_t> (offset + 2)] = { 255, 255, 255, 255 };
            }

            auto lanes = under, plain = under;
            tsl::ui::pixelBlend::blendRow (lanes.data() + offset, source.data() + offset, count);
            tsl::ui::pixelBlend::blendRowPlain (plain.data() + offset, source.data() + offset, count);
            EXPECT_TRUE (sameBits (lanes, plain)) << count << " pixels from " << offset;

            const auto solid = randomPixel (random);
            lanes = under;
            plain = under;
            tsl::ui::pixelBlend::blendRowSolid (lanes.data() + offset, solid, count);
            tsl::ui::pixelBlend::blendRowSolidPlain (plain.data() + offset, solid, count);
            EXPECT_TRUE (sameBits (lanes, plain)) << count << " pixels of one colour from " << offset;

            // Down a column, every other pixel, each by a level of its own: none, some, all.
            std::vector<juce::uint16> levels (source.size());
            for (auto& level : levels)
                level = static_cast<juce::uint16> (random.nextInt (4) == 0 ? 256 * random.nextInt (2) : random.nextInt (257));

            const auto down = count / 2;
            lanes = under;
            plain = under;
            tsl::ui::pixelBlend::blendColumn (lanes.data() + offset, 2, solid, levels.data(), down);
            tsl::ui::pixelBlend::blendColumnPlain (plain.data() + offset, 2, solid, levels.data(), down);
            EXPECT_TRUE (sameBits (lanes, plain)) << down << " pixels down a column from " << offset;

            for (int i = 0; i < down; ++i)
            {
                auto expected = under[static_cast<size_t> (offset + 2 * i)];
                if (levels[static_cast<size_t> (i)] == 256)
                    expected.blend (solid);
                else
                    expected.blend (solid, levels[static_cast<size_t> (i)]);
                EXPECT_EQ (plain[static_cast<size_t> (offset + 2 * i)].getNativeARGB(), expected.getNativeARGB()) << "as PixelARGB::blend";
            }
        }

    tsl::usePlainPathsOnly (false);
}

// Every path of the copy to RGB gives the bytes one PixelRGB::set at a time gives, whatever the length.
TEST (PixelCopy, EveryPathCopiesToTheBytesOfThePlainPath)
{
    juce::Random random (5);

    for (const bool plainOnly : { false, true })
    {
        tsl::usePlainPathsOnly (plainOnly);

        for (int count = 0; count < 70; ++count)
        {
            std::vector<juce::PixelARGB> source (static_cast<size_t> (count));

            for (auto& pixel : source)
                pixel = randomPixel (random);

            std::vector<juce::uint8> fast (static_cast<size_t> (3 * count + 8), 0x5a), plain (fast.size(), 0x5a);
            tsl::ui::pixelCopy::toRgb (fast.data(), source.data(), count);
            tsl::ui::pixelCopy::toRgbPlain (plain.data(), source.data(), count);
            EXPECT_EQ (fast, plain) << count << " pixels" << (plainOnly ? ", plain paths asked for" : "") << ": nothing past them is touched either";
        }
    }

    tsl::usePlainPathsOnly (false);
}

// A region filled in opaque white over clear pixels: each pixel's alpha is the share of it the
// region covers, so the alphas add up to the region's exact area, under a scale and an offset
// too, however steep or fine the polyline and wherever the floor and the clip cut it.
TEST (SpanCompositor, CoverageAddsUpToTheRegionsArea)
{
    struct Case
    {
        const char* what;
        std::vector<juce::Point<float>> edge;
        float floorY;
        juce::AffineTransform toPixels;
        juce::Rectangle<int> clip;
    };

    const std::vector<Case> cases {
        { "a level run", { { 10.3f, 20.25f }, { 40.0f, 20.25f }, { 70.6f, 20.25f } }, 50.0f, {}, { 0, 0, 100, 100 } },
        { "a slope", { { 5.0f, 10.0f }, { 90.0f, 60.0f } }, 80.0f, {}, { 0, 0, 100, 100 } },
        { "steep spikes between close points",
          { { 2.5f, 70.0f }, { 3.1f, 5.0f }, { 3.9f, 68.0f }, { 5.2f, 12.5f }, { 7.7f, 40.0f }, { 30.0f, 41.0f } }, 90.0f, {}, { 0, 0, 100, 100 } },
        { "at 1.5x, a quarter pixel off", { { 10.0f, 30.0f }, { 20.0f, 15.0f }, { 33.3f, 44.4f }, { 60.0f, 29.0f } }, 55.0f,
          juce::AffineTransform::scale (1.5f).translated (0.25f, 0.25f), { 0, 0, 100, 100 } },
        { "cut by the floor inside a pixel", { { 10.0f, 30.0f }, { 50.0f, 35.0f } }, 47.6f, {}, { 0, 0, 100, 100 } },
        { "above the clip", { { 10.0f, 2.0f }, { 30.0f, -8.0f }, { 50.0f, 20.0f } }, 40.0f, {}, { 0, 10, 100, 90 } },
    };

    for (const auto& test : cases)
    {
        juce::Image image (juce::Image::ARGB, 160, 160, true, juce::SoftwareImageType());
        tsl::ui::SpanCompositor compositor;
        compositor.begin (image, test.toPixels, test.clip);
        compositor.fillUnder (test.edge.data(), static_cast<int> (test.edge.size()), test.floorY, { juce::PixelARGB (255, 255, 255, 255) });

        // The exact area in pixels: the polygon under the edge down to the floor, cut by the clip.
        juce::Path region;
        region.startNewSubPath (test.edge.front().x, test.floorY);
        for (const auto& point : test.edge)
            region.lineTo (point);
        region.lineTo (test.edge.back().x, test.floorY);
        region.closeSubPath();

        const auto clipInPixels = test.clip.toFloat().transformedBy (test.toPixels).getSmallestIntegerContainer();
        double exact = 0.0, filled = 0.0;
        constexpr int samples = 16;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                filled += static_cast<double> (image.getPixelAt (x, y).getAlpha()) / 255.0;

                if (! clipInPixels.contains (x, y))
                    continue;

                for (int sy = 0; sy < samples; ++sy)
                    for (int sx = 0; sx < samples; ++sx)
                    {
                        const auto point = juce::Point<float> (static_cast<float> (x) + (static_cast<float> (sx) + 0.5f) / samples,
                                                               static_cast<float> (y) + (static_cast<float> (sy) + 0.5f) / samples)
                                               .transformedBy (test.toPixels.inverted());
                        exact += region.contains (point) ? 1.0 / (samples * samples) : 0.0;
                    }
            }

        ASSERT_GT (exact, 10.0) << test.what;
        EXPECT_NEAR (filled, exact, 0.004 * exact + 1.0) << test.what;
    }
}

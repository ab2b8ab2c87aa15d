/*
 * Draws the product's icon and the installer's side picture, and packs images into the bytes of
 * Windows bitmap and icon files. The painters and the packers meet only in juce::Image: the caller
 * paints first and then hands the results over. Both packers write headers whose sizes and offsets
 * are computed from the image dimensions, so a change to the pixel layout must be carried into
 * those sums. They rely on JUCE's output stream writing integers with the low byte first, as these
 * formats demand.
 */
#include "Artwork.h"

#include "ui/Palette.h"

namespace art
{

juce::Image paintProductIcon (int size)
{
    // The analyzer's screen in small: a dark glass tile, two track curves and the hatched
    // region where one covers the other, drawn at the icon's own size so that it stays crisp.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    // All coordinates are given on a grid of 256 and scaled by this. At size 16 it is 0.0625, and
    // the tile runs from 0.5 to 15.5.
    const auto s = static_cast<float> (size) / 256.0f;
    const juce::Rectangle<float> tile (8.0f * s, 8.0f * s, 240.0f * s, 240.0f * s);

    g.setGradientFill (juce::ColourGradient (tsl::ui::palette::gunmetal, tile.getX(), tile.getY(), tsl::ui::palette::coal, tile.getRight(), tile.getBottom(), false));
    g.fillRoundedRectangle (tile, 40.0f * s);
    g.setColour (tsl::ui::palette::soot);
    g.fillRoundedRectangle (tile.reduced (18.0f * s), 24.0f * s);

    const auto curve = [s] (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path path;
        auto first = true;

        for (const auto& p : points)
        {
            if (first)
                path.startNewSubPath (p * s);
            else
                path.lineTo (p * s);

            first = false;
        }

        return path.createPathWithRoundedCorners (28.0f * s);
    };

    const auto low = curve ({ { 40, 200 }, { 70, 120 }, { 110, 80 }, { 150, 130 }, { 190, 190 }, { 216, 206 } });
    const auto high = curve ({ { 40, 206 }, { 90, 180 }, { 130, 110 }, { 170, 96 }, { 216, 150 } });

    // The clash: under both curves, where they overlap.
    juce::Path region (low);
    // Both curves begin at x = 40 and end at x = 216, so going down to 214 at these two places
    // closes each into an area with upright sides.
    region.lineTo (216.0f * s, 214.0f * s);
    region.lineTo (40.0f * s, 214.0f * s);
    region.closeSubPath();
    juce::Path under (high);
    under.lineTo (216.0f * s, 214.0f * s);
    under.lineTo (40.0f * s, 214.0f * s);
    under.closeSubPath();

    {
        // The second clip narrows the first, leaving only what lies under both curves. The saved
        // state ends with this block, so the strokes below are drawn unclipped.
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (region);
        g.reduceClipRegion (under);
        g.setColour (tsl::ui::palette::signalRed.withAlpha (0.35f));
        g.fillRect (tile);
        g.setColour (tsl::ui::palette::signalRed.withAlpha (0.8f));

        // Each line rises 200 over a run of 200, a slope of 45 degrees. Starting far to the left
        // lets the hatching reach the whole overlap.
        for (float x = -240.0f; x < 260.0f; x += 16.0f)
            g.drawLine (x * s, 230.0f * s, (x + 200.0f) * s, 30.0f * s, std::max (3.0f * s, 1.0f));
    }

    // The floor of 1.5 pixels keeps the curves visible in small icons: at size 16 the scaled width
    // would be 0.75.
    const auto stroke = juce::PathStrokeType (std::max (12.0f * s, 1.5f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (tsl::ui::trackColour (0));
    g.strokePath (low, stroke);
    g.setColour (tsl::ui::trackColour (1));
    g.strokePath (high, stroke);
    return image;
}

juce::Image paintInstallerSide (const juce::Font& font)
{
    // The installer's welcome and finish pages: the screen's dark glass down the side, the icon on it.
    constexpr int width = 164, height = 314;
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (tsl::ui::palette::gunmetal, 0.0f, 0.0f, tsl::ui::palette::coal, 0.0f, static_cast<float> (height), false));
    g.fillAll();
    // Centred across the width: (164 - 128) / 2 = 18 pixels on either side.
    g.drawImageAt (paintProductIcon (128), (width - 128) / 2, 40);
    g.setColour (tsl::ui::palette::lcdInk);
    g.setFont (font.withHeight (20.0f));
    g.drawText ("TESSALOOM", juce::Rectangle<int> (0, 184, width, 28), juce::Justification::centred, false);
    return image;
}

juce::MemoryBlock bitmapFileOf (const juce::Image& image)
{
    // 24 bits a pixel, bottom row first, each row padded to four bytes.
    const int w = image.getWidth(), h = image.getHeight(), rowBytes = (w * 3 + 3) & ~3;
    juce::MemoryOutputStream file;
    file.write ("BM", 2);
    // Whole file: 54 bytes of headers plus the padded rows. The side picture has 164 * 3 = 492
    // bytes a row, already a multiple of 4, so 54 + 492 * 314 = 154542.
    file.writeInt (54 + rowBytes * h);
    file.writeInt (0);
    file.writeInt (54);
    file.writeInt (40);
    file.writeInt (w);
    file.writeInt (h);
    file.writeShort (1);
    file.writeShort (24);
    file.writeInt (0);
    file.writeInt (rowBytes * h);
    file.writeInt (2835);
    file.writeInt (2835);
    file.writeInt (0);
    file.writeInt (0);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    // A positive height in the header means that the bottom row comes first.
    for (int y = h - 1; y >= 0; --y)
    {
        for (int x = 0; x < w; ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            file.writeByte (static_cast<char> (c.getBlue()));
            file.writeByte (static_cast<char> (c.getGreen()));
            file.writeByte (static_cast<char> (c.getRed()));
        }

        // For a width of 50 this adds 2 bytes to 150; for a multiple of four it adds none.
        file.writeRepeatedByte (0, static_cast<size_t> (rowBytes - w * 3));
    }

    return file.getMemoryBlock();
}

juce::MemoryBlock iconFileOf (const std::vector<juce::Image>& images)
{
    // Each image as a 32-bit bitmap with straight alpha, bottom row first, and an all-clear mask.
    juce::MemoryOutputStream entries, data;
    // The pixel data begins after the 6-byte header and one 16-byte entry per image: at 70 for
    // four images.
    const auto headerBytes = 6 + 16 * static_cast<int> (images.size());

    for (const auto& image : images)
    {
        const int w = image.getWidth(), h = image.getHeight();
        // One bit a pixel, rounded up to whole groups of 32 bits: 48 pixels take 8 bytes a row.
        const int maskRowBytes = ((w + 31) / 32) * 4;
        const int bytes = 40 + w * h * 4 + maskRowBytes * h;

        // The field is a single byte, and the format reads 0 as 256.
        entries.writeByte (static_cast<char> (w >= 256 ? 0 : w));
        entries.writeByte (static_cast<char> (h >= 256 ? 0 : h));
        entries.writeByte (0);
        entries.writeByte (0);
        entries.writeShort (1);
        entries.writeShort (32);
        entries.writeInt (bytes);
        // Must be taken before this image's bytes are added, while the size of data still marks
        // where they will start.
        entries.writeInt (headerBytes + static_cast<int> (data.getDataSize()));

        data.writeInt (40);
        data.writeInt (w);
        // The format counts the mask's rows along with the colour rows, hence twice the height.
        data.writeInt (2 * h);
        data.writeShort (1);
        data.writeShort (32);
        data.writeInt (0);
        data.writeInt (w * h * 4 + maskRowBytes * h);
        data.writeInt (0);
        data.writeInt (0);
        data.writeInt (0);
        data.writeInt (0);

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x)
            {
                const auto c = pixels.getPixelColour (x, y);
                data.writeByte (static_cast<char> (c.getBlue()));
                data.writeByte (static_cast<char> (c.getGreen()));
                data.writeByte (static_cast<char> (c.getRed()));
                data.writeByte (static_cast<char> (c.getAlpha()));
            }

        // Clear mask bits hide nothing, which leaves transparency to the alpha bytes.
        data.writeRepeatedByte (0, static_cast<size_t> (maskRowBytes * h));
    }

    juce::MemoryOutputStream file;
    file.writeShort (0);
    file.writeShort (1);
    file.writeShort (static_cast<short> (images.size()));
    // Entries come before data, as the offsets computed above assume.
    file << entries.getMemoryBlock() << data.getMemoryBlock();
    return file.getMemoryBlock();
}

} // namespace art

/*
 * Puts named images on one sheet 1600 px wide, in rows from left to right, with each name below
 * its picture. A first pass picks the view, scale and place of each image; only then is the
 * sheet's height known, and a second pass draws.
 */
#include "Artwork.h"

namespace art
{
namespace
{
/** How a picture is shown on the sheet: film strips by their frames 0, 30 and 60 side by side. */
juce::Image sheetView (const juce::Image& image)
{
    const int side = image.getWidth();

    // A film strip is known by its shape alone: 61 square frames stacked downwards. With a side of
    // 128, frame 30 starts at y = 30 * 128 = 3840.
    if (image.getHeight() != side * 61)
        return image;

    juce::Image row (juce::Image::ARGB, side * 3, side, true);
    juce::Graphics g (row);

    for (int i = 0; i < 3; ++i)
        g.drawImage (image, i * side, 0, side, side, 0, i * 30 * side, side, side);

    return row;
}
} // namespace

juce::Image paintContactSheet (const std::vector<NamedImage>& images, const juce::Font& labelFont)
{
    constexpr int width = 1600, margin = 24, labelHeight = 18;
    const juce::Colour background (0xff2b2d2f);

    // Lay out first, in rows: the faces scaled to fit, small pieces at their own size.
    struct Placed
    {
        const NamedImage* source;
        juce::Image view;
        juce::Rectangle<int> area;
    };
    std::vector<Placed> placed;
    int x = margin, y = margin, rowHeight = 0;

    for (const auto& named : images)
    {
        auto view = sheetView (named.image);
        const float scale = juce::jmin (1.0f, static_cast<float> (width - 2 * margin) / static_cast<float> (view.getWidth()));
        const auto imageWidth = juce::roundToInt (static_cast<float> (view.getWidth()) * scale);
        const auto imageHeight = juce::roundToInt (static_cast<float> (view.getHeight()) * scale);
        const int cellWidth = juce::jmax (imageWidth, juce::roundToInt (labelFont.getStringWidthFloat (named.name)) + 4);

        // A view scaled to the full 1552 px ends exactly at the right margin, 24 + 1552 = 1576,
        // and so does not start a new row.
        if (x + cellWidth > width - margin)
        {
            x = margin;
            y += rowHeight + labelHeight + margin;
            rowHeight = 0;
        }

        // Keeps the address of the caller's entry, so named must be a reference and not a copy.
        placed.push_back ({ &named, view, { x, y, imageWidth, imageHeight } });
        x += cellWidth + margin;
        rowHeight = juce::jmax (rowHeight, imageHeight);
    }

    // The pixels can start uncleared because fillAll covers them. An empty list gives a sheet 24 +
    // 18 + 24 = 66 px high.
    juce::Image sheet (juce::Image::RGB, width, y + rowHeight + labelHeight + margin, false);
    juce::Graphics g (sheet);
    g.fillAll (background);
    g.setFont (labelFont);

    for (const auto& entry : placed)
    {
        g.drawImage (entry.view, entry.area.toFloat(), juce::RectanglePlacement::stretchToFit);
        g.setColour (juce::Colour (0xffc9cbc6));
        g.drawText (entry.source->name, entry.area.getX(), entry.area.getBottom() + 2, 400, labelHeight - 2, juce::Justification::topLeft, false);
    }

    return sheet;
}

} // namespace art

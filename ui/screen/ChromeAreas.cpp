/*
 * Saves redrawing the screen's texts and tables when they have not changed. A frame calls begin
 * first, which places the areas and drops kept pixels that no longer fit, then restore for an
 * area; on false the caller draws that area into the canvas and calls keep with the same key. The
 * pixel rectangles, kept images, keys and valid flags share one index, the area's number, and a
 * kept image counts only while its flag is set.
 */
#include "ui/screen/ChromeAreas.h"

#include "ui/screen/PixelCopy.h"

namespace tsl::ui
{

juce::Rectangle<float> ChromeAreas::areaOf (const ScreenState& state, Area area) noexcept
{
    const auto& a = state.area;
    const float height = static_cast<float> (state.height);
    // A margin around what each draws, so that no glyph reaches past it; the right column's areas
    // are bands of one column, meeting where one ends and the next begins.
    const auto band = [&] (float top, float bottom) { return juce::Rectangle<float>::leftTopRightBottom (a.pairsPanel.getX() - 4.0f, top, a.pairsPanel.getRight() + 4.0f, bottom); };
    // Rows are 28 points high, below a 15 point title. With the flagged part at y = 300, the
    // title's band runs from 295 to 315, row 0 from 315 to 343 and row 1 from 343 to 371.
    const auto rowTop = [&] (int i) { return a.flagged.getY() + 15.0f + 28.0f * static_cast<float> (i); };

    switch (area)
    {
        case status: return a.status.expanded (4.0f, 3.0f);
        case hint: return juce::Rectangle<float>::leftTopRightBottom (a.hint.getX() - 4.0f, a.hint.getY() - 3.0f, a.hint.getRight() + 4.0f, std::min (a.hint.getBottom() + 3.0f, height));
        case matrix: return band (a.pairsPanel.getY() - 3.0f, a.pairsPanel.getY() + 174.0f);
        case legend: return band (a.pairsPanel.getY() + 174.0f, a.flagged.getY() - 5.0f);
        case flaggedTitle: return band (a.flagged.getY() - 5.0f, rowTop (0));
        default: break;
    }

    // Only the FLAGGED rows get here, numbered from 0.
    const int row = static_cast<int> (area) - static_cast<int> (firstFlaggedRow);
    // Rows past the bottom shrink to nothing. With a height of 400 and row 0 at 315, row 3 keeps
    // 399 to 400 and row 4 becomes 400 to 400, which is empty.
    return band (std::min (rowTop (row), height), std::min (rowTop (row + 1), height));
}

void ChromeAreas::begin (juce::Image& image, const juce::AffineTransform& pointsToPixels, const ScreenState& state)
{
    // The kept pixels hold the still ground under them: another size, scale or level range is another ground.
    if (image.getWidth() != groundWidth || image.getHeight() != groundHeight || ! (pointsToPixels == transform) || state.dbRange != groundRange)
        valid.fill (false);

    // A juce::Image shares its pixels when copied, so restore and keep work on the frame's own
    // image.
    canvas = image;
    transform = pointsToPixels;
    groundWidth = image.getWidth();
    groundHeight = image.getHeight();
    groundRange = state.dbRange;

    for (size_t i = 0; i < pixels.size(); ++i)
    {
        const auto points = areaOf (state, static_cast<Area> (i)).transformedBy (pointsToPixels);
        // The edges are rounded, not the width and height: two bands that share an edge round it
        // to the same pixel, leaving neither gap nor overlap.
        const auto rounded = juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (points.getX()), juce::roundToInt (points.getY()),
                                                                        juce::roundToInt (points.getRight()), juce::roundToInt (points.getBottom()))
                                 .getIntersection (image.getBounds());

        // An area that only moved is dropped too, because its kept pixels include the ground of
        // the old place.
        if (rounded != pixels[i])
            valid[i] = false;

        pixels[i] = rounded;
    }
}

bool ChromeAreas::restore (Area area, const juce::String& key)
{
    const auto i = static_cast<size_t> (area);

    // An area with no pixels counts as restored, so the caller skips it and the count stays as it
    // is.
    if (pixels[i].isEmpty())
        return true;

    if (! valid[i] || keys[i] != key)
    {
        ++drawn[i];
        return false;
    }

    // The sizes agree here: begin clears the flag whenever the rectangle changes, and keep sizes
    // the image to the rectangle.
    pixelCopy::copyArea (kept[i], kept[i].getBounds(), canvas, pixels[i].getPosition());
    return true;
}

void ChromeAreas::keep (Area area, const juce::String& key)
{
    const auto i = static_cast<size_t> (area);

    if (pixels[i].isEmpty())
        return;

    // The image is reused while the size holds. A new one is not cleared, since the copy below
    // fills all of it.
    if (kept[i].getWidth() != pixels[i].getWidth() || kept[i].getHeight() != pixels[i].getHeight())
        kept[i] = juce::Image (juce::Image::ARGB, pixels[i].getWidth(), pixels[i].getHeight(), false, juce::SoftwareImageType());

    pixelCopy::copyArea (canvas, pixels[i], kept[i], {});
    keys[i] = key;
    valid[i] = true;
}

std::array<juce::String, ChromeAreas::numAreas> ChromeAreas::shownKeys() const
{
    // Put before each key, so that the same content on another ground compares as different.
    const auto ground = juce::String (groundWidth) + "x" + juce::String (groundHeight) + " " + juce::String (transform.mat00) + " "
                      + juce::String (transform.mat02) + " " + juce::String (transform.mat12) + " " + juce::String (groundRange) + "|";
    std::array<juce::String, numAreas> shown;

    for (size_t i = 0; i < shown.size(); ++i)
        if (valid[i] && ! pixels[i].isEmpty())
            shown[i] = ground + keys[i];

    return shown;
}

size_t ChromeAreas::bytesOfImages() const noexcept
{
    // Four bytes for each ARGB pixel, so a 200 by 28 area counts 22400. Images whose flag was
    // cleared still count, as they stay allocated for reuse.
    size_t bytes = 0;

    for (const auto& image : kept)
        if (image.isValid())
            bytes += static_cast<size_t> (image.getWidth()) * static_cast<size_t> (image.getHeight()) * 4u;

    return bytes;
}

} // namespace tsl::ui

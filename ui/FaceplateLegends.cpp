/*
 * Draws the faceplate's lettering, scales and frames into a transparent image at twice the face's
 * size. generateLegendOverlay picks the face; that face's function prints its fixed text and also
 * goes through kControlTable, laying out each matching control's marks from its centre and kind.
 * All drawing shares one Graphics, whose colour and font stay as the last call left them, so a
 * step that needs another ink or size must set it first. Panel::paint keeps the result for later
 * paints.
 */
#include "ui/FaceplateLegends.h"

#include "ui/ControlTable.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelFonts.h"
#include "ui/Palette.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
/** The point at radius from the centre, at degrees clockwise from twelve o'clock. */
juce::Point<float> polar (layout::Point centre, float radius, float degrees)
{
    const float radians = juce::degreesToRadians (degrees);
    // Screen y grows downward, so the cosine is subtracted: 0 degrees lands straight above the
    // centre, 90 to its right and -90 to its left.
    return { centre.x + radius * std::sin (radians), centre.y - radius * std::cos (radians) };
}

// x and y are the top left corner of the text's box, not its baseline. The ink and font set here
// stay on g after the call.
void smallLegend (juce::Graphics& g, const char* text, float x, float y)
{
    g.setColour (palette::legendInk);
    g.setFont (makePanelFont ("Medium", 9.2f));
    drawTrackedText (g, text, { x, y, 200.0f, 12.0f }, juce::Justification::centredLeft, 0.12f);
}

void centredLegend (juce::Graphics& g, const char* text, float x, float y, float height)
{
    g.setColour (palette::legendInk);
    g.setFont (makePanelFont ("Medium", height));
    drawTrackedText (g, text, { x - 80.0f, y, 160.0f, 13.0f }, juce::Justification::centred, 0.1f);
}

void controlLegends (juce::Graphics& g, const ControlSpec& control)
{
    const auto centre = control.centre;
    const auto labels = juce::StringArray::fromTokens (control.positionLabels, "|", "");
    const juce::String legend (control.legend);
    g.setColour (palette::legendInk);

    if (control.kind == ControlKind::largeKnob || control.kind == ControlKind::smallKnob)
    {
        const float radius = control.kind == ControlKind::largeKnob ? 30.0f : 23.0f;

        for (int i = 0; i <= 10; ++i)
        {
            // Eleven ticks, 30 degrees apart: i = 0 gives -150, 5 gives 0 and 10 gives 150. On a
            // large knob those three run from 34 to 39.5 units off the centre, the others from 34
            // to 37.
            const float theta = -150.0f + 30.0f * static_cast<float> (i);
            const bool major = i == 0 || i == 5 || i == 10;
            g.drawLine ({ polar (centre, radius + 4.0f, theta), polar (centre, radius + (major ? 9.5f : 7.0f), theta) }, major ? 1.3f : 0.9f);
        }

        const bool trim = juce::String (control.key) == "trim";

        if (trim)
        {
            g.setFont (makePanelFont ("Medium", 9.2f));
            // The numbers share one linear scale, 300 degrees for 48 dB, or 6.25 degrees per dB. 0
            // is 36 dB above the start, so it sits at -150 + 225 = 75, between the ticks at 60 and
            // 90.
            for (const auto& [text, theta] : { std::pair<const char*, float> { "-36", -150.0f }, { "-12", 0.0f }, { "0", 75.0f }, { "+12", 150.0f } })
            {
                const auto point = polar (centre, radius + 19.0f, theta);
                g.drawText (text, juce::Rectangle<float> (point.x - 16.0f, point.y - 6.0f, 32.0f, 12.0f), juce::Justification::centred, false);
            }
        }

        g.setFont (makePanelFont ("Medium", 10.6f));
        // The trim numbers at -150 and 150 degrees reach about 48 units below a large knob's
        // centre, so its legend starts at 60 instead of 43 to stay clear of them.
        drawTrackedText (g, legend, { centre.x - 80.0f, centre.y + radius + (trim ? 30.0f : 13.0f), 160.0f, 13.0f }, juce::Justification::centred, 0.1f);
        return;
    }

    if (control.kind == ControlKind::selector)
    {
        const float radius = 28.0f;
        const int count = labels.size();
        const auto font = makePanelFont ("Medium", 9.2f);
        g.setFont (font);

        for (int i = 0; i < count; ++i)
        {
            const float sweep = static_cast<float> (control.sweepDegrees);
            // Spreads the labels evenly over the sweep, centred on twelve o'clock: four labels
            // over 90 degrees stand at -45, -15, 15 and 45. The max keeps a single label from
            // dividing by zero; it lands at the sweep's start.
            const float theta = sweep * static_cast<float> (i) / static_cast<float> (std::max (count - 1, 1)) - sweep * 0.5f;
            const auto dot = polar (centre, radius + 3.0f, theta);
            g.fillEllipse (juce::Rectangle<float> (2.6f, 2.6f).withCentre (dot));

            const float lw = measureTextWidth (font.withExtraKerningFactor (0.08f), labels[i]) + 2.0f;
            const auto labelCentre = polar (centre, radius + 13.0f, theta);
            const float sine = std::sin (juce::degreesToRadians (theta));
            // Shifting by half the text width times the sine makes labels grow away from the knob:
            // centred over the dot at 0 degrees, starting at the anchor point at 90 and ending
            // there at -90.
            drawTrackedText (g, labels[i], { labelCentre.x + (lw / 2.0f) * sine - lw / 2.0f - 4.0f, labelCentre.y - 7.0f, lw + 8.0f, 12.0f }, juce::Justification::centred, 0.08f);
        }

        g.setFont (makePanelFont ("Medium", 10.6f));
        drawTrackedText (g, legend, { centre.x - 80.0f, centre.y + radius + 8.0f, 160.0f, 13.0f }, juce::Justification::centred, 0.1f);
        return;
    }

    // Toggles: the position labels beside the bat, from the top, then the legend under it.
    const int count = labels.size();
    g.setFont (makePanelFont ("Medium", 9.2f));

    for (int i = 0; i < count; ++i)
    {
        // y0 is the middle of a label's line: three labels sit at -14, 0 and 14 from the centre,
        // two at -10 and 10.
        const float y0 = count == 3 ? centre.y - 14.0f + 14.0f * static_cast<float> (i) : centre.y - 10.0f + 20.0f * static_cast<float> (i);
        drawTrackedText (g, labels[i], { centre.x + 17.0f, y0 - 6.0f, 70.0f, 12.0f }, juce::Justification::centredLeft, 0.08f);
    }

    if (legend.isNotEmpty())
    {
        g.setFont (makePanelFont ("Medium", 10.6f));
        drawTrackedText (g, legend, { centre.x + (count > 0 ? 8.0f : 0.0f) - 80.0f, centre.y + 29.0f, 160.0f, 13.0f }, juce::Justification::centred, 0.1f);
    }
}

void allControlLegends (juce::Graphics& g, layout::Face face)
{
    for (const auto& control : kControlTable)
        if (control.face == face)
            controlLegends (g, control);
}

void tapFace (juce::Graphics& g)
{
    g.setColour (palette::printInk);
    g.setFont (makePanelFont ("Condensed Black", 23.0f));
    drawTrackedText (g, "TESSALOOM", { 22, 12, 300, 26 }, juce::Justification::centredLeft, 0.14f);

    g.setColour (palette::rust);
    g.setFont (makePanelFont ("Bold", 11.0f));
    drawTrackedText (g, "TAP", { 208, 19, 60, 14 }, juce::Justification::centredLeft, 0.22f);
    g.fillRect (juce::Rectangle<float> (22.0f, 52.0f, 516.0f, 1.5f));

    smallLegend (g, "TRACK", 25, 62);
    smallLegend (g, "COLOUR", 267, 62);
    smallLegend (g, "LEVEL AFTER TRIM", 25, 124);
    smallLegend (g, "LINKED", 58, 192);
    smallLegend (g, layout::linkWindowTitle, layout::tapLinkWindow.x + layout::windowTitleOffset.x, layout::tapLinkWindow.y + layout::windowTitleOffset.y);

    g.setColour (palette::legendInk);
    g.setFont (makePanelFont ("Medium", 8.4f));
    // 266 units span 60 dB, and each 28-wide box is centred on its level: -60 would fall at x =
    // 29, -48 falls at 82.2 and 0 at 295. These must move together with the meter they label.
    for (const int level : { -48, -36, -24, -12, 0 })
        g.drawText (juce::String (level), juce::Rectangle<float> (15.0f + static_cast<float> (level + 60) * 266.0f / 60.0f, 155.0f, 28.0f, 10.0f),
                    juce::Justification::centred, false);

    allControlLegends (g, layout::Face::tap);
}

void analyzerFace (juce::Graphics& g)
{
    g.setColour (palette::printInk);
    g.setFont (makePanelFont ("Condensed Black", 30.0f));
    drawTrackedText (g, "TESSALOOM", { 30, 12, 300, 32 }, juce::Justification::centredLeft, 0.14f);

    g.setColour (palette::legendInk);
    g.setFont (makePanelFont ("Medium", 9.2f));
    drawTrackedText (g, "MASKING ANALYZER", { 31, 46, 160, 11 }, juce::Justification::centredLeft, 0.22f);
    g.setColour (palette::rust);
    drawTrackedText (g, "MODEL 7K", { 178, 46, 100, 11 }, juce::Justification::centredLeft, 0.22f);
    g.fillRect (juce::Rectangle<float> (20.0f, 63.0f, 1240.0f, 1.5f));

    centredLegend (g, "POWER", 1244, 46, 9.2f);

    const auto frameFont = makePanelFont ("Bold", 10.6f).withExtraKerningFactor (0.2f);
    for (const auto& frame : layout::sectionFrames)
    {
        const auto& b = frame.bounds;
        // frameFont already carries its letter spacing, so the width measured here matches the
        // text drawn below; the 12 extra leaves 6 on each side.
        const float tw = measureTextWidth (frameFont, frame.key) + 12.0f;
        const juce::Rectangle<float> nameBox (b.x + 12.5f, b.y - 6.5f, tw, 14.0f);
        {
            // The frame's line stops on both sides of its title.
            const juce::Graphics::ScopedSaveState state (g);
            // The exclusion ends with this scope. If it lasted longer, the title, which is drawn
            // into the same box, would be clipped away too.
            g.excludeClipRegion (nameBox.toNearestInt());
            g.setColour (palette::printInk.withAlpha (static_cast<juce::uint8> (117)));
            g.drawRoundedRectangle (b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f, 5.0f, 1.0f);
        }
        g.setColour (palette::printInk);
        g.setFont (frameFont);
        g.drawText (frame.key, nameBox, juce::Justification::centred, false);
    }

    allControlLegends (g, layout::Face::analyzer);

    const auto windowTitle = [&g] (const char* title, const layout::Box& window)
    {
        smallLegend (g, title, window.x + layout::windowTitleOffset.x, window.y + layout::windowTitleOffset.y);
    };

    for (const auto& window : layout::choiceWindows)
        windowTitle (window.title, window.bounds);

    windowTitle (layout::bandReadoutTitle, layout::bandReadout);
    windowTitle (layout::linkWindowTitle, layout::analyzerLinkWindow);

    // A bracket under the four windows that the PRECISION presets set.
    g.setColour (palette::printInk.withAlpha (static_cast<juce::uint8> (117)));
    // The bar runs from x = 354 to 790, so the right end piece, 1 wide at 789, finishes flush with
    // it.
    g.fillRect (juce::Rectangle<float> (354, 778, 436, 1));
    g.fillRect (juce::Rectangle<float> (354, 775, 1, 4));
    g.fillRect (juce::Rectangle<float> (789, 775, 1, 4));
}
} // namespace

juce::Image generateLegendOverlay (layout::Face face)
{
    const auto& size = face == layout::Face::analyzer ? layout::analyzerFace : layout::tapFace;
    // The final true clears the image to transparent; only the ink is painted, so the blank face
    // shows through everywhere else.
    juce::Image overlay (juce::Image::ARGB, static_cast<int> (size.w * 2.0f), static_cast<int> (size.h * 2.0f), true);
    juce::Graphics g (overlay);
    // Lets the drawing functions work in face units while the image has two pixels per unit, for
    // sharper print on dense displays.
    g.addTransform (juce::AffineTransform::scale (2.0f));

    if (face == layout::Face::analyzer)
        analyzerFace (g);
    else
        tapFace (g);

    return overlay;
}

} // namespace tsl::ui

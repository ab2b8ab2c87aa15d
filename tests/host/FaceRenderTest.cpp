// Compares the faces the Windows build draws offscreen (the real editors, the
// demo song through real taps, by the screenshots program run under Windows)
// with the same pictures drawn on Linux: the colours the design fixes, the
// curves where the analysis puts them, and text set in the embedded typefaces.
#include "ImageMeasures.h"
#include "ui/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

using namespace hosttest;
namespace layout = tsl::ui::layout;

namespace
{
// A picture that cannot be read comes back as an invalid image rather than failing here, so each
// test asserts isValid before it touches pixels.
juce::Image loadRender (const char* folderVariable, const char* name)
{
    const auto folder = juce::File (juce::SystemStats::getEnvironmentVariable (folderVariable, {}));
    return juce::ImageFileFormat::loadFrom (folder.getChildFile (name));
}

double brightness (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3.0; }

// Each channel is held to the tolerance by itself and alpha is ignored: with 6, (120, 120, 120) is
// near (126, 114, 120) but not near (127, 120, 120).
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** A box of the layout in a render's pixels (renders are at twice the panel's size). */
juce::Rectangle<int> inRender (float x, float y, float w, float h)
{
    // The integer container rounds outwards, so a fractional box never loses an edge. The box (12,
    // 707, 120, 13) becomes (24, 1414, 240, 26).
    return juce::Rectangle<float> (x, y, w, h).transformedBy (juce::AffineTransform::scale (2.0f)).getSmallestIntegerContainer();
}

struct Pair
{
    // The tests unpack this with structured bindings, which go by position: the order here, in
    // load() and in the bindings has to stay the same.
    juce::Image windowsRender, linuxRender;
};

// The parameter is a file name that exists in both render folders, so one name selects the two
// pictures to compare.
class FaceRenders : public ::testing::TestWithParam<const char*>
{
protected:
    Pair load() const
    {
        return { loadRender ("TESSALOOM_FACE_RENDERS", GetParam()), loadRender ("TESSALOOM_LINUX_RENDERS", GetParam()) };
    }
};

enum class Surface
{
    metal,
    lcd
};

struct Probe
{
    const char* render;
    const char* where;
    Surface surface;
    // In panel units, not render pixels; the test doubles it, so { 500, 585 } is read at (1000,
    // 1170).
    juce::Point<int> at;
};

const Probe probes[] = {
    { "panel-analyzer.png", "metal between the screen and the sections", Surface::metal, { 500, 585 } },
    { "panel-analyzer.png", "metal in the track list", Surface::metal, { 1100, 440 } },
    { "panel-analyzer.png", "an empty track's name window", Surface::lcd, { 1068, 470 } },
    { "panel-analyzer.png", "the help window", Surface::lcd, { 400, 40 } },
    { "panel-analyzer.png", "the screen's plot", Surface::lcd, { 700, 420 } },
    { "panel-tap.png", "metal under the maker's name", Surface::metal, { 150, 45 } },
    { "panel-tap.png", "metal beside the colour key", Surface::metal, { 400, 100 } },
    { "panel-tap.png", "the track's name window", Surface::lcd, { 100, 90 } },
    { "panel-tap.png", "the trim readout", Surface::lcd, { 334, 211 } },
};

struct Legend
{
    const char* render;
    const char* text;
    juce::Rectangle<int> area;
    // True where the text is brighter than its background; it selects which brightness threshold
    // counts as ink.
    bool lightInk;
};

const Legend legends[] = {
    { "panel-analyzer.png", "SENSITIVITY", inRender (12, 707, 120, 13), false },
    { "panel-analyzer.png", "the help window's text", inRender (356, 16, 678, 36), true },
    { "panel-tap.png", "TESSALOOM", inRender (22, 12, 180, 26), false },
    { "panel-tap.png", "LEVEL AFTER TRIM", inRender (25, 124, 200, 12), false },
};
} // namespace

TEST_P (FaceRenders, HaveTheLinuxRendersSizeAndTheDesignsColours)
{
    const auto [windowsRender, linuxRender] = load();
    ASSERT_TRUE (windowsRender.isValid()) << "no Windows render " << GetParam();
    ASSERT_TRUE (linuxRender.isValid()) << "no Linux render " << GetParam();
    ASSERT_EQ (windowsRender.getBounds(), linuxRender.getBounds());

    for (const auto& probe : probes)
    {
        // The table holds rows for both faces. Building a String makes this a comparison of text,
        // not of pointers.
        if (juce::String (probe.render) != GetParam())
            continue;

        SCOPED_TRACE (probe.where);
        const auto at = probe.at * 2;
        const auto expected = colourAround (linuxRender, at), drawn = colourAround (windowsRender, at);
        // The Linux render is checked first against what the surface should look like, so a layout
        // change that moves a probe off its target is reported instead of two wrong spots being
        // found equal.
        EXPECT_TRUE (probe.surface == Surface::metal ? brightness (expected) > 120.0 : brightness (expected) < 40.0)
            << "the Linux render's colour there: " << expected.toDisplayString (false);
        EXPECT_TRUE (near (drawn, expected, 6)) << drawn.toDisplayString (false) << " where Linux has " << expected.toDisplayString (false);
    }
}

TEST_P (FaceRenders, SetTheirTextInTheEmbeddedTypefaces)
{
    const auto [windowsRender, linuxRender] = load();
    ASSERT_TRUE (windowsRender.isValid() && linuxRender.isValid());
    int measured = 0;

    for (const auto& legend : legends)
    {
        if (juce::String (legend.render) != GetParam())
            continue;

        SCOPED_TRACE (legend.text);
        // Brightness from 90 to 110 is ink under neither rule, which keeps mid-tone pixels out of
        // both measurements.
        const auto isInk = [light = legend.lightInk] (juce::Colour c) { return light ? brightness (c) > 110.0 : brightness (c) < 90.0; };
        const auto onLinux = inkColumns (linuxRender, legend.area, isInk), onWindows = inkColumns (windowsRender, legend.area, isInk);

        // Without this, two empty ranges would agree with each other and the checks below would
        // pass on no text at all.
        ASSERT_GT (onLinux.getLength(), 20) << "the legend is not where the test looks on Linux";
        EXPECT_NEAR (onWindows.getLength(), onLinux.getLength(), 1) << "the text's width differs: another typeface";
        EXPECT_NEAR (onWindows.getStart(), onLinux.getStart(), 1);
        ++measured;
    }

    // Fails for a render that has no row in the legend table, which would otherwise pass without
    // measuring anything.
    EXPECT_GT (measured, 0);
}

TEST (AnalyzerRender, DrawsTheCurvesWhereTheLinuxAnalysisDoes)
{
    const auto windowsRender = loadRender ("TESSALOOM_FACE_RENDERS", "panel-analyzer.png");
    const auto linuxRender = loadRender ("TESSALOOM_LINUX_RENDERS", "panel-analyzer.png");
    ASSERT_TRUE (windowsRender.isValid() && linuxRender.isValid());
    ASSERT_EQ (windowsRender.getBounds(), linuxRender.getBounds());

    // The curves are the screen's only strongly coloured, bright pixels in the plot.
    const auto plot = inRender (layout::screen.x + 60, layout::screen.y + 50, 640, 380);
    int curvePixels = 0, found = 0;

    // A step of 3 in both directions samples about one pixel in nine.
    for (int y = plot.getY(); y < plot.getBottom(); y += 3)
        for (int x = plot.getX(); x < plot.getRight(); x += 3)
        {
            const auto c = linuxRender.getPixelAt (x, y);

            if (c.getSaturation() < 0.5f || c.getBrightness() < 0.6f)
                continue;

            ++curvePixels;
            bool matched = false;

            // Looks through the 5 by 5 pixels around the same spot and stops at the first match,
            // so a curve may be drawn up to two render pixels away, one panel unit, and still
            // count.
            for (int dy = -2; dy <= 2 && ! matched; ++dy)
                for (int dx = -2; dx <= 2 && ! matched; ++dx)
                    matched = near (windowsRender.getPixelAt (x + dx, y + dy), c, 24);

            found += matched ? 1 : 0;
        }

    ASSERT_GT (curvePixels, 200) << "the Linux render shows no curves";
    // The comparison is strict on an integer quotient: of 1000 curve pixels at least 951 have to
    // be matched.
    EXPECT_GT (found, curvePixels * 95 / 100) << found << " of " << curvePixels << " curve pixels are where Linux draws them";
}

// These names also key the probe and legend rows, so a renamed render has to be changed in those
// tables too.
INSTANTIATE_TEST_SUITE_P (BothFaces, FaceRenders, ::testing::Values ("panel-analyzer.png", "panel-tap.png"));

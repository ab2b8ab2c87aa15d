/*
 * Renders the screen into images and checks pixels, hit rectangles and frame counts against the
 * layout's own numbers. The plainer tests build a ScreenFixture, fill its snapshot, call refresh
 * and read f.image and f.screen. The tests of off-thread drawing call update and then composed,
 * which paints, waits for the frame and paints again, and they compare that with a direct paint by
 * a fresh Screen in the same state. Snapshot edits come before the refresh or update that is meant
 * to show them. The frame tests count drawings rather than time them, and the song tests share
 * SongScreen, which adds a recorded song map and a movable play head.
 */
#include "ScreenFixture.h"
#include "tools/harness/SyntheticMouse.h"

#include "ui/Palette.h"
#include "ui/screen/FrequencyAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

namespace mouse = synthetic_mouse;

/** Renders of the screen checked by pixels at places the drawing's formulas fix. */
namespace
{
using namespace tsl::ui;

/** Close to the colour, allowing for the glass over everything. */
bool near (juce::Colour actual, juce::Colour expected, int tolerance = 30)
{
    // Compares red, green and blue one by one and ignores alpha. A channel exactly the tolerance
    // away still passes: with the default, 30 levels apart is near and 31 is not.
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

juce::Colour pixel (const juce::Image& image, float x, float y)
{
    // Floors first, so that a point lands on the pixel that contains it: 300.7 reads column 300,
    // where rounding alone would read 301.
    return image.getPixelAt (juce::roundToInt (std::floor (x)), juce::roundToInt (std::floor (y)));
}

/** Two ticked tracks: slot 0 flat at -24 dB, slot 1 flat at -36 dB. */
void arrangeTwoTracks (ScreenFixture& f)
{
    // Other tests rely on these levels: slot 0 lies 12 dB above slot 1, and both are flat, so the
    // curves have the same height at any band.
    f.addTracks ({ 0, 1 });
    f.tick ({ 0, 1 });
    f.snapshot->slotLevelDb[0].fill (-24.0f);
    f.snapshot->slotLevelDb[1].fill (-36.0f);
    // One pair with slot 0 as A and slot 1 as B. Its coverage is left alone here, and tests that
    // want a clash write it into pairs[0] afterwards.
    f.snapshot->pairCount = 1;
    f.snapshot->pairs[0].slotA = 0;
    f.snapshot->pairs[0].slotB = 1;
}

TEST (ScreenDrawing, TickedTracksAreDrawnInTheirColoursWhereTheyPlay)
{
    ScreenFixture f;
    arrangeTwoTracks (f);
    f.refresh();
    // The levels are flat, so band 30 is just a sample column. Both coordinates come from the
    // screen's own mapping, so this test checks the colours and not the axes.
    const float x = f.screen.state().frequencyToX (f.snapshot->bandCentreHz[30]);
    EXPECT_TRUE (near (pixel (f.image, x, f.screen.state().levelToY (-24.0f)), trackColour (0)));
    EXPECT_TRUE (near (pixel (f.image, x, f.screen.state().levelToY (-36.0f)), trackColour (1)));
    // Halfway between the curves, 6 dB under the upper one. Track 0's colour at full strength here
    // would mean an area was painted and not a line.
    EXPECT_FALSE (near (pixel (f.image, x, f.screen.state().levelToY (-30.0f)), trackColour (0)));
}

TEST (ScreenDrawing, LongTrackNamesEndBeforeTheSettingsReadout)
{
    // The status line of eight ticked tracks, drawn with short names and with long ones.
    const auto statusRow = [] (bool longNames, bool withReadout)
    {
        // A fixture of its own for each call, so that the three renders differ in nothing but the
        // two flags.
        ScreenFixture f;
        const std::initializer_list<int> slots { 0, 1, 2, 3, 4, 5, 6, 7 };
        f.addTracks (slots);
        f.tick (slots);

        for (const int slot : slots)
            f.tracks[static_cast<size_t> (slot)].name = longNames ? "Overhead microphones " + juce::String (slot) : "T" + juce::String (slot);

        // An fftSize of 0 gives the picture without the readout, which is what locates the readout
        // below.
        f.snapshot->fftSize = withReadout ? 4096 : 0;
        f.snapshot->sampleRate = 48000.0f;
        f.snapshot->hopSize = 1200;
        f.snapshot->binHz = 11.7f;
        f.refresh();
        // The clip starts at the status area but is widened to the image's right edge, so it holds
        // the readout wherever that ends. It shares the pixels of f.image and keeps them alive
        // after the fixture is gone.
        return f.image.getClippedImage (f.screen.state().area.status.getSmallestIntegerContainer().withRight (f.image.getWidth()));
    };

    // The short-name pair shows where the readout lies, and the long-name row is then held against
    // the short one from there on.
    const auto shortNames = statusRow (false, true), longNames = statusRow (true, true), noReadout = statusRow (false, false);
    ASSERT_EQ (shortNames.getWidth(), longNames.getWidth());

    // Where the readout begins: the first column it changes.
    int readout = shortNames.getWidth();

    // The break leaves the inner loop only, so the outer condition ends the scan once readout has
    // moved off its starting value, the width, which stands for "not found".
    for (int x = 0; x < shortNames.getWidth() && readout == shortNames.getWidth(); ++x)
        for (int y = 0; y < shortNames.getHeight(); ++y)
            if (shortNames.getPixelAt (x, y) != noReadout.getPixelAt (x, y))
            {
                readout = x;
                break;
            }

    ASSERT_LT (readout, shortNames.getWidth()) << "the readout is drawn";

    // Exact equality, since both rows draw the same readout with the same settings. The assertion
    // ends the test at the first differing pixel instead of reporting thousands.
    for (int x = readout; x < shortNames.getWidth(); ++x)
        for (int y = 0; y < shortNames.getHeight(); ++y)
            ASSERT_EQ (longNames.getPixelAt (x, y), shortNames.getPixelAt (x, y)) << "long names drawn over the readout at " << x << ", " << y;
}

TEST (ScreenDrawing, DisplayRangeMovesTheCurve)
{
    // Each parameter index beside the range in dB it selects.
    for (const auto& [index, range] : { std::pair<float, float> { 0.0f, 48.0f }, { 1.0f, 72.0f }, { 2.0f, 96.0f } })
    {
        ScreenFixture f;
        arrangeTwoTracks (f);
        f.processor.setParamPlain ("drange", index);
        f.refresh();
        // Written out instead of asking levelToY, so that the mapping itself is tested. The graph
        // starts at y 36 and is 356 high, with 0 dB at the top: the curve at -24 dB falls at 36 +
        // 178 = 214 for 48 dB, about 154.7 for 72 dB and 125 for 96 dB.
        const float y = 36.0f + 356.0f * 24.0f / range;
        EXPECT_TRUE (near (pixel (f.image, 300.0f, y), trackColour (0))) << range << " dB";
    }
}

TEST (ScreenDrawing, HatchingFillsAFlaggedRunAndNothingBeyondIt)
{
    ScreenFixture f;
    arrangeTwoTracks (f);
    // Bands 20 to 30 form one run, both ends included. Slot 0 is the pair's A and the louder
    // track, hence coverageAB.
    auto& pair = f.snapshot->pairs[0];
    for (int k = 20; k <= 30; ++k)
        pair.coverageAB[static_cast<size_t> (k)] = 0.9f; // grade 3: masking
    f.refresh();

    // Two pixels in from either end of the run, clear of its blended edges. The checks outside
    // step back 8 from here, which is 6 pixels beyond the run.
    const float inside0 = f.screen.state().frequencyToX (f.snapshot->bandLowHz[20]) + 2.0f;
    const float inside1 = f.screen.state().frequencyToX (f.snapshot->bandHighHz[30]) - 2.0f;
    // The fill belongs under the lower curve, so the row scanned must lie below -36 dB. A change
    // of the levels in arrangeTwoTracks has to keep that true.
    const float y = f.screen.state().levelToY (-50.0f); // under the lower curve (-36 dB)
    const auto reddish = [&] (float from, float to)
    {
        int count = 0;
        for (float x = from; x < to; x += 1.0f)
        {
            const auto c = pixel (f.image, x, y);
            // Red by comparison with green and not by an exact colour, because the hatch and the
            // fill blend with what is behind them.
            count += c.getRed() > c.getGreen() + 60 ? 1 : 0;
        }
        return count;
    };

    EXPECT_GT (reddish (inside0, inside1), 10) << "hatch and fill inside the run";
    EXPECT_EQ (reddish (60.0f, inside0 - 8.0f), 0) << "nothing left of it";
    EXPECT_EQ (reddish (inside1 + 8.0f, 640.0f), 0) << "nothing right of it";
    // Inside the run's frequencies but at -30 dB, between the curves at -24 and -36 dB: the clash
    // colour must stop at the lower curve.
    const auto between = pixel (f.image, f.screen.state().frequencyToX (f.snapshot->bandCentreHz[25]), f.screen.state().levelToY (-30.0f));
    EXPECT_LT (between.getRed(), between.getGreen() + 30) << "above the lower of the two curves stays clear";
}

TEST (ScreenDrawing, HeatStripCellsInTheirGradeColours)
{
    ScreenFixture f;
    arrangeTwoTracks (f);
    auto& pair = f.snapshot->pairs[0];
    pair.coverageAB[10] = 0.3f; // grade 1: a 3 px bar
    // Written the other way round, as B over A, to show that the strip takes its grade from either
    // direction.
    pair.coverageBA[25] = 0.6f; // grade 2: full height
    pair.coverageAB[40] = 0.8f; // grade 3
    f.refresh();
    const auto& strip = f.screen.state().area.heatStrip;
    const auto centreX = [&] (int k) { return f.screen.state().frequencyToX (f.snapshot->bandCentreHz[static_cast<size_t> (k)]); };

    // The grade 1 bar is 3 pixels high from the strip's top, so one pixel down is inside it and
    // five pixels down is already the strip's background. The higher grades are read at that same
    // depth, where only a full-height cell shows its colour.
    EXPECT_TRUE (near (pixel (f.image, centreX (10), strip.getY() + 1), palette::signalGreen));
    EXPECT_TRUE (near (pixel (f.image, centreX (10), strip.getY() + 5), palette::graphite));
    EXPECT_TRUE (near (pixel (f.image, centreX (25), strip.getY() + 5), palette::amber));
    EXPECT_TRUE (near (pixel (f.image, centreX (40), strip.getY() + 5), palette::signalRed));
    // Band 50 has no coverage, so even the row where a grade 1 bar would sit keeps the background.
    EXPECT_TRUE (near (pixel (f.image, centreX (50), strip.getY() + 1), palette::graphite));
}

TEST (ScreenDrawing, MatrixCellsByGradeAndTheirHitRectanglesMatch)
{
    ScreenFixture f;
    f.addTracks ({ 0, 1, 2, 3 });
    auto& w = f.snapshot->pairWorst;
    // Set in both orders, because the checks below read cells on both sides of the diagonal: (0,
    // 1) and (0, 2) above it, (3, 0) below it.
    w[0][1] = w[1][0] = 0.3f;
    w[0][2] = w[2][0] = 0.6f;
    w[0][3] = w[3][0] = 0.9f;
    f.snapshot->slotPresent[3] = true;
    f.refresh();

    ASSERT_EQ (f.screen.getMatrixSize(), 4);
    // The first cell begins 13 pixels in and 13 down from (666, 48), and cells are 26 square. Row
    // 0, column 1 is therefore at x 666 + 13 + 26 = 705 and y 61.
    EXPECT_EQ (f.screen.cellRect (0, 1), juce::Rectangle<float> (666 + 13 + 26, 48 + 13, 26, 26));
    // Samples through cellRect, the rectangle used for hits, so a cell drawn anywhere else than
    // where it is hit fails the colour checks.
    const auto at = [&] (int r, int c) { return pixel (f.image, f.screen.cellRect (r, c).getCentreX(), f.screen.cellRect (r, c).getCentreY()); };
    EXPECT_TRUE (near (at (0, 1), palette::soot.overlaidWith (palette::signalGreen.withAlpha (0.55f))));
    EXPECT_TRUE (near (at (0, 2), palette::amber));
    EXPECT_TRUE (near (at (3, 0), palette::signalRed));
    // Slots 1 and 2 have no coverage between them: such a cell is drawn in graphite, while a
    // diagonal cell is left as the soot behind the matrix.
    EXPECT_TRUE (near (at (1, 2), palette::graphite));
    EXPECT_TRUE (near (at (1, 1), palette::soot)) << "the diagonal is not drawn";
}

TEST (ScreenDrawing, RoundedCornersStayTransparent)
{
    ScreenFixture f;
    f.refresh();
    EXPECT_EQ (f.image.getPixelAt (0, 0).getAlpha(), 0);
    // On a screen of 904 by 476 this is the last pixel at the bottom right, the corner opposite
    // (0, 0).
    EXPECT_EQ (f.image.getPixelAt (903, 475).getAlpha(), 0);
    EXPECT_EQ (f.image.getPixelAt (20, 20).getAlpha(), 255);
}

TEST (ScreenDrawing, EmptySnapshotShowsNoTapsFound)
{
    ScreenFixture f;
    // No bands at all is what brings up the message box in place of the graph.
    f.snapshot->bandCount = 0;
    f.refresh();
    // The box (133, 166, 430, 96): its title is bright ink where the empty graph is dark.
    int bright = 0;
    // The title's part of the box: from 14 pixels in and 10 down, 113 columns by 18 rows. Counting
    // bright pixels proves that text is there without depending on the shape of its letters.
    for (int y = 176; y < 194; ++y)
        for (int x = 147; x < 260; ++x)
            bright += f.image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (bright, 20);
    // On the box's left edge, x 133, and between its top at 166 and its bottom at 262. The
    // tolerance is tighter than usual because the outline is a dark colour close to its
    // surroundings.
    EXPECT_TRUE (near (f.image.getPixelAt (133, 200), palette::gunmetal, 12)) << "the box's outline";
}

TEST (ScreenDrawing, FlaggedRowsAndTagsAreHitWhereTheyAreDrawn)
{
    ScreenFixture f;
    arrangeTwoTracks (f);
    f.addFlagged (0, 1, 100.0f, 200.0f, 3);
    f.addFlagged (1, 0, 2000.0f, 4000.0f, 2);
    f.refresh();

    EXPECT_EQ (f.screen.rowRect (0), juce::Rectangle<float> (666, 254, 226, 26));
    // Rows are 26 high and 28 apart, so row 1 starts at 254 + 28 = 282. An index past the last
    // flagged clash gives an empty rectangle, which no mouse position can hit.
    EXPECT_EQ (f.screen.rowRect (1), juce::Rectangle<float> (666, 282, 226, 26));
    EXPECT_TRUE (f.screen.rowRect (2).isEmpty());
    EXPECT_TRUE (near (pixel (f.image, 666 + 7 + 1, 282 + 4 + 4), palette::amber)) << "row 1's grade square";

    ASSERT_EQ (f.screen.getTagCount(), 2);
    const auto tag = f.screen.tagRect (1);
    // Both tags fit the top lane, 5 pixels below the graph's top, since 100 to 200 Hz and 2 to 4
    // kHz do not overlap.
    EXPECT_FLOAT_EQ (tag.getY(), 36.0f + 5.0f);
    // Half a pixel down from y 41 is 41.5, which pixel() floors to row 41, the one that holds the
    // outline.
    EXPECT_TRUE (near (pixel (f.image, tag.getX() + tag.getWidth() * 0.5f, tag.getY() + 0.5f), palette::amber)) << "the tag's outline";
}

TEST (ScreenDrawing, FifthTagOverTheSameBandsFindsNoLane)
{
    ScreenFixture f;
    arrangeTwoTracks (f);
    // The same band five times, so each tag needs a lane to itself.
    for (int i = 0; i < 5; ++i)
        f.addFlagged (0, 1, 900.0f, 1100.0f, 3);
    f.refresh();
    EXPECT_EQ (f.screen.getTagCount(), 4);
    // Lanes are 19 pixels apart, with tops at 41, 60, 79 and 98. The fourth tag takes the last
    // one, and the fifth gets no tag at all, so the count stays at 4.
    EXPECT_FLOAT_EQ (f.screen.tagRect (3).getY(), 36.0f + 5.0f + 19.0f * 3.0f);
}

TEST (ScreenDrawing, ATagAtTheLeftEdgeStartsTwoPixelsIn)
{
    ScreenFixture f;
    arrangeTwoTracks (f);
    f.addFlagged (0, 1, 20.0f, 25.0f, 2);
    f.refresh();
    // The graph's left edge is x 46, and a tag over the lowest bands is held two pixels inside it
    // instead of running over the edge.
    EXPECT_FLOAT_EQ (f.screen.tagRect (0).getX(), 48.0f);
}

/** The largest difference of any channel of any pixel; both images of one size. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    // Both images are opened once for reading, which spares getPixelAt's access for each pixel.
    // The loops run over the size of a, so b must not be smaller.
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = pa.getPixelColour (x, y), q = pb.getPixelColour (x, y);
            // Alpha counts too, so a result of 0 means that the two pictures are the same in every
            // channel.
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return largest;
}

/** How far two renders of one size are apart: the mean difference of a channel, and the
    pixels with a channel more than 8 levels apart. */
struct Difference
{
    // In levels of 0 to 255, averaged over red, green, blue and alpha of the whole image.
    double meanLevels = 0.0;
    int pixelsApart = 0;
};

Difference differenceOf (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    Difference difference;
    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = pa.getPixelColour (x, y), q = pb.getPixelColour (x, y);
            const int channels[] { std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                   std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) };
            sum += channels[0] + channels[1] + channels[2] + channels[3];
            // Judged by the worst channel, not the sum. Channels apart by 9, 0, 0, 0 add 9 to the
            // sum and one pixel here, while 8, 8, 8, 8 add 32 to the sum and no pixel.
            difference.pixelsApart += *std::max_element (std::begin (channels), std::end (channels)) > 8 ? 1 : 0;
        }

    // Starting with 4.0 keeps the whole product in floating point. The images must not be empty,
    // or this would be 0 / 0.
    difference.meanLevels = sum / (4.0 * a.getWidth() * a.getHeight());
    return difference;
}

/** A frame, whose clash regions the screen's own compositor fills, shows what one paint of the
    same state shows, JUCE filling them: the mean channel at most 0.1 levels away, and at most
    0.5 % of the graph's pixels more than 8 levels away. */
void expectSameScreen (const juce::Image& frame, const juce::Image& paint, const tsl::ui::ScreenState& state, float scale, const juce::String& what)
{
    const auto difference = differenceOf (frame, paint);
    // The state's areas are in points, so the scale squared turns them into image pixels: at 2x
    // the graph has four times as many, and the allowance grows with it. The differing pixels are
    // counted over the whole image, though, not just in the graph.
    const auto graphPixels = static_cast<double> (state.area.graph.getWidth() * state.area.graph.getHeight() * scale * scale);
    EXPECT_LE (difference.meanLevels, 0.1) << what;
    EXPECT_LE (difference.pixelsApart, 0.005 * graphPixels) << what << ": " << difference.pixelsApart << " pixels of " << graphPixels;
}

/** Three tracks, two graded runs between slots 0 and 1, one between 1 and 2. */
void arrangeClashes (ScreenFixture& f)
{
    f.addTracks ({ 0, 1, 2 });
    f.tick ({ 0, 1, 2 });
    auto& s = *f.snapshot;
    for (size_t k = 0; k < ScreenFixture::kBands; ++k)
    {
        const auto t = static_cast<float> (k);
        // Sloping levels, so that the curves cross and the fills get slanted edges. Slots 0 and 1
        // meet at band 20, where -24 - 0.2 * 20 and -30 + 0.1 * 20 are both -28 dB.
        s.ownLevelDb[k] = -18.0f - 0.3f * t;
        s.slotLevelDb[0][k] = -24.0f - 0.2f * t;
        s.slotLevelDb[1][k] = -30.0f + 0.1f * t;
        s.slotLevelDb[2][k] = -40.0f + 8.0f * std::sin (t * 0.4f);
    }
    s.pairCount = 2;
    s.pairs[0].slotA = 0;
    s.pairs[0].slotB = 1;
    s.pairs[1].slotA = 1;
    s.pairs[1].slotB = 2;
    for (size_t k = 10; k < 20; ++k)
        s.pairs[0].coverageAB[k] = 0.6f; // grade 2
    // Starts at the very band where the run before it ends and where the curves cross. Grade and
    // direction change together there, so two touching fills share an edge.
    for (size_t k = 20; k < 26; ++k)
        s.pairs[0].coverageBA[k] = 0.9f; // grade 3
    for (size_t k = 35; k < 45; ++k)
        s.pairs[1].coverageAB[k] = 0.3f; // grade 1
}

/** A paint at a display's scale, the same across and down, as in a window. */
juce::Image render (juce::Component& c, float scale)
{
    // The size is rounded as a whole number of pixels: 904 by 476 becomes 1130 by 595 at 1.25x and
    // 723 by 381 at 0.8x. The image starts out cleared, so whatever the component leaves unpainted
    // stays transparent.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (c.getWidth()) * scale),
                       juce::roundToInt (static_cast<float> (c.getHeight()) * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // The flag makes JUCE ignore the component's own alpha, which would otherwise be applied to
    // the picture as a whole.
    c.paintEntireComponent (g, true);
    return image;
}

/** The clashes, a flagged band selected, the screen drawn on its own thread. */
void arrangeDrawnOffThread (ScreenFixture& f)
{
    arrangeClashes (f);
    f.addFlagged (0, 1, 100.0f, 200.0f, 3);
    f.screen.setDrawnOffThread (true);
    f.screen.update (f.tracks);
    // direct() repeats this update and selection on its own screen. Anything added to the
    // arrangement here that changes the picture must be added there too, or the comparisons fail.
    f.screen.selectFlagged (f.snapshot->flagged[0]);
}

/** The screen's frame as a paint composes it, once the drawing thread has drawn the state at this scale. */
juce::Image composed (tsl::ui::Screen& screen, float scale)
{
    render (screen, scale); // learns the scale, asks for a frame at it
    // EXPECT and not ASSERT, because googletest's fatal assertions return without a value and this
    // function returns an image.
    EXPECT_TRUE (screen.waitForFrame());
    auto image = render (screen, scale);
    // Makes sure the second paint used the finished frame. Had it painted everything directly, it
    // would match direct() and the comparison would prove nothing.
    EXPECT_TRUE (screen.showedFrame()) << scale << "x";
    return image;
}

/** One paint of the whole screen from the same state and mouse. */
juce::Image direct (ScreenFixture& f, float scale, const std::function<void (tsl::ui::Screen&)>& mouse)
{
    // A second screen on the same host, never told to draw off its thread, so render() paints it
    // directly. It takes its size from f.screen because one of the changes resizes that, and it
    // needs at least one flagged band in the snapshot to select.
    tsl::ui::Screen fresh (f.host);
    fresh.setSize (f.screen.getWidth(), f.screen.getHeight());
    fresh.update (f.tracks);
    fresh.selectFlagged (f.snapshot->flagged[0]);
    mouse (fresh);
    return render (fresh, scale);
}

TEST (ScreenDrawing, AComposedFrameShowsWhatOnePaintOfTheSameStateShows)
{
    using synthetic_mouse::event;
    using synthetic_mouse::held;

    // One edit of the fixture, made between two frames, with the words that name it in a failure.
    struct Change
    {
        const char* what;
        std::function<void (ScreenFixture&)> apply;
    };

    // Several entries aim at the joins between runs. Grade 3 at band 15 splits the run of bands 10
    // to 19 into 10 to 14, 15 and 16 to 19. Coverage at band 45 continues the run of bands 35 to
    // 44, but in the pair's other direction.
    const std::vector<Change> changes {
        { "nothing", [] (ScreenFixture&) {} },
        { "a curve moves in one band", [] (ScreenFixture& f) { f.snapshot->slotLevelDb[1][30] += 3.0f; } },
        { "the own curve moves in one band", [] (ScreenFixture& f) { f.snapshot->ownLevelDb[5] -= 2.0f; } },
        { "a run changes grade", [] (ScreenFixture& f) { f.snapshot->pairs[0].coverageAB[15] = 0.9f; } },
        { "a band joins a run", [] (ScreenFixture& f) { f.snapshot->pairs[1].coverageBA[45] = 0.3f; } },
        { "the grade thresholds move", [] (ScreenFixture& f) { f.snapshot->gradeThreshold = { 0.25f, 0.65f, 0.75f }; } },
        { "a track changes colour", [] (ScreenFixture& f) { f.tracks[2].colourIndex = 6; } },
        { "a track is unticked", [] (ScreenFixture& f) { f.tick ({ 0, 1 }); f.snapshot->pairCount = 1; } },
        { "the display range changes", [] (ScreenFixture& f) { f.processor.setParamPlain ("drange", 2.0f); } },
        { "FOCUS is switched on", [] (ScreenFixture& f)
          {
              // Gives the focused slot 1 a rest curve to be compared with, here a copy of slot
              // 0's, and covers bands 5 to 24.
              auto& s = *f.snapshot;
              s.focusOn = true;
              s.focusSlot = 1;
              s.restLevelDb = s.slotLevelDb[0];
              for (size_t k = 5; k < 25; ++k)
                  s.focusCoverage[k] = 0.8f;
          } },
        { "the bands are laid out anew", [] (ScreenFixture& f)
          {
              auto& s = *f.snapshot;
              // Fewer bands than before, so whatever was worked out for the old layout no longer
              // fits, and the run at bands 35 to 44 lies past the end.
              s.bandCount = 30;
              for (size_t k = 0; k < 30; ++k)
              {
                  // Bands a third of an octave wide: three steps double the frequency, so band 3
                  // starts at 40 Hz and band 29 ends at 20 * 2^10 = 20480 Hz. The centre is the
                  // geometric mean, about 22.4 Hz for band 0.
                  s.bandLowHz[k] = 20.0f * std::exp2 (static_cast<float> (k) / 3.0f);
                  s.bandHighHz[k] = 20.0f * std::exp2 (static_cast<float> (k + 1) / 3.0f);
                  s.bandCentreHz[k] = std::sqrt (s.bandLowHz[k] * s.bandHighHz[k]);
              }
          } },
        { "the screen is resized", [] (ScreenFixture& f) { f.screen.setSize (800, 430); } },
    };

    const std::vector<std::pair<const char*, std::function<void (tsl::ui::Screen&)>>> mice {
        { "hovering", [] (tsl::ui::Screen& s) { s.mouseMove (event (s, { 420.0f, 200.0f }, { 420.0f, 200.0f }, {})); } },
        { "dragging a band by hand", [] (tsl::ui::Screen& s)
          {
              // The button is never released, so the frames are drawn in the middle of the drag,
              // with the band still being pulled.
              synthetic_mouse::press (s, { 150.0f, 200.0f });
              s.mouseDrag (event (s, { 330.0f, 210.0f }, { 150.0f, 200.0f }, held(), 1, true));
          } },
    };

    // Each change under one of the two gestures in turn, at every scale.
    for (const float scale : { 1.0f, 1.25f, 1.5f, 2.0f, 0.8f })
        for (size_t c = 0; c < changes.size(); ++c)
        {
            const auto& change = changes[c];
            // Alternates the gestures without doubling the runs. The scales add 4, 5, 6, 8 and 3
            // to the index, so the first change is hovered at 1x, 1.5x and 2x and dragged at 1.25x
            // and 0.8x. Each change meets both gestures.
            const auto& [gesture, mouse] = mice[(c + static_cast<size_t> (scale * 4.0f)) % mice.size()];
            ScreenFixture f;
            arrangeDrawnOffThread (f);
            mouse (f.screen);
            // The picture is thrown away. It leaves the screen with a frame from before the
            // change, so that anything wrongly kept from it shows up in the next one.
            composed (f.screen, scale);

            change.apply (f);
            f.screen.update (f.tracks);
            const auto shown = composed (f.screen, scale);
            expectSameScreen (shown, direct (f, scale, mouse), f.screen.state(), scale,
                              juce::String (change.what) + ", " + gesture + ", at " + juce::String (scale) + "x");
        }
}

TEST (ScreenDrawing, AScreenSmallerThanItsLayoutDrawsNothing)
{
    // Too narrow, too low, both at once, and a single pixel.
    for (const auto& [width, height] : { std::pair<int, int> { 300, 476 }, { 904, 120 }, { 280, 100 }, { 1, 1 } })
        for (const bool offThread : { false, true })
        {
            ScreenFixture f;
            arrangeClashes (f);
            f.addFlagged (0, 1, 100.0f, 200.0f, 3);
            f.screen.setSize (width, height);
            f.screen.setDrawnOffThread (offThread);
            f.screen.update (f.tracks);
            // Gestures on a screen without a usable layout must neither fail nor bring anything
            // into the picture.
            mouse::drag (f.screen, { 10.0f, 10.0f }, { 200.0f, 50.0f });
            f.screen.mouseMove (mouse::event (f.screen, { 5.0f, 5.0f }, { 5.0f, 5.0f }, {}));

            for (const float scale : { 1.0f, 2.0f })
            {
                const auto image = offThread ? composed (f.screen, scale) : render (f.screen, scale);
                // Held against a cleared image of the same size. Alpha is compared as well, so
                // even a faint trace of paint fails.
                EXPECT_EQ (largestDifference (image, juce::Image (juce::Image::ARGB, image.getWidth(), image.getHeight(), true)), 0)
                    << width << " x " << height << " at " << scale << "x";
            }
        }
}

TEST (ScreenDrawing, AFrameFollowsTheDisplayScaleThereAndBack)
{
    ScreenFixture f;
    arrangeDrawnOffThread (f);

    // 2x comes back after 1.5x, so a frame or a part kept from either scale must not turn up at
    // the other. The empty gesture leaves the mouse out of it.
    for (const float scale : { 2.0f, 1.5f, 2.0f })
        expectSameScreen (composed (f.screen, scale), direct (f, scale, [] (tsl::ui::Screen&) {}), f.screen.state(), scale, juce::String (scale) + "x");
}

// Counted, not timed: frames are drawn for what they show, and for someone who takes them.
TEST (ScreenFrames, APublicationThatDrawsTheSameDrawsNoFrame)
{
    ScreenFixture f;
    arrangeDrawnOffThread (f);
    f.snapshot->cpuLoad = 0.0301f;
    f.screen.update (f.tracks);
    composed (f.screen, 1.0f);
    // Taken after the first frame is complete and shown, so that the counts below start from rest.
    const auto drawn = f.screen.framesDrawnOffThread();

    // A new publication of the same analysis: another number, a load that prints the same or
    // has hardly moved.
    for (int i = 0; i < 5; ++i)
    {
        ++f.snapshot->sequence;
        // The last round reaches 0.0341, some 13 % above 0.0301 and so under the quarter that
        // counts as a change.
        f.snapshot->cpuLoad = 0.0301f + 0.001f * static_cast<float> (i);
        f.screen.update (f.tracks);
        ASSERT_TRUE (f.screen.waitForFrame());
        // Takes a frame if one was drawn. An untaken frame would hold back the next, and later
        // needless drawings would go uncounted.
        render (f.screen, 1.0f);
    }

    EXPECT_EQ (f.screen.framesDrawnOffThread(), drawn);

    // The load as printed, once it has moved by a quarter, or anything drawn, is a change.
    f.snapshot->cpuLoad = 0.05f;
    f.screen.update (f.tracks);
    ASSERT_TRUE (f.screen.waitForFrame());
    EXPECT_EQ (f.screen.framesDrawnOffThread(), drawn + 1);

    // Takes the frame just drawn. Without this the renderer would hold the next request back, and
    // the count would stay at drawn + 1.
    render (f.screen, 1.0f);
    f.snapshot->slotLevelDb[1][30] += 1.0f;
    f.screen.update (f.tracks);
    ASSERT_TRUE (f.screen.waitForFrame());
    EXPECT_EQ (f.screen.framesDrawnOffThread(), drawn + 2);
}

// The parts outside the graph are drawn again only when what they show changed, and a frame that
// takes the others from earlier frames has the pixels of a frame that draws everything.
TEST (ScreenFrames, PartsOutsideTheGraphAreDrawnOnlyWhenWhatTheyShowChanged)
{
    using Area = tsl::ui::ChromeAreas::Area;

    for (const float scale : { 1.0f, 1.25f, 2.0f })
    {
        SCOPED_TRACE (juce::String (scale) + "x");
        ScreenFixture f;
        arrangeDrawnOffThread (f);
        // Rows 1 and 2, since the arrangement has already flagged row 0. The -1 stands where no
        // single other track is named.
        f.addFlagged (1, 2, 800.0f, 1200.0f, 1);
        f.addFlagged (0, -1, 3000.0f, 4000.0f, 2);
        f.screen.update (f.tracks);
        // Brings the screen to rest before anything is counted, because the first frame has to
        // draw each part.
        composed (f.screen, scale);
        composed (f.screen, scale);

        std::array<int64_t, Area::numAreas> before {};
        // Call before each change: redrawn() lists the areas whose counter has moved since then.
        // It lists them in ascending order, so the expected lists must be sorted the same way.
        const auto countBefore = [&] { for (int a = 0; a < Area::numAreas; ++a) before[static_cast<size_t> (a)] = f.screen.chromeDrawnOffThread (static_cast<Area> (a)); };
        const auto redrawn = [&]
        {
            std::vector<int> areas;
            for (int a = 0; a < Area::numAreas; ++a)
                if (f.screen.chromeDrawnOffThread (static_cast<Area> (a)) != before[static_cast<size_t> (a)])
                    areas.push_back (a);
            return areas;
        };

        // Each frame against one drawn whole by a screen of its own from the same state.
        const auto expectWholeFramesPixels = [&] (const juce::Image& shown, const char* what)
        {
            // Works on a fixture of its own, with copies of the snapshot and the tracks, so its
            // drawing does not touch the counters of f. The arrangement selects a band, which is
            // cleared again when f has none selected.
            ScreenFixture fresh;
            arrangeDrawnOffThread (fresh);
            *fresh.snapshot = *f.snapshot;
            fresh.tracks = f.tracks;
            fresh.screen.update (fresh.tracks);

            if (! f.screen.state().bandSelected)
                fresh.screen.clearBand();

            // No tolerance here, unlike expectSameScreen: both pictures come from the same
            // off-thread drawing, so reused parts must match to the last level.
            EXPECT_EQ (largestDifference (shown, composed (fresh.screen, scale)), 0) << what;
        };

        countBefore();
        f.snapshot->slotLevelDb[1][30] += 3.0f;
        f.screen.update (f.tracks);
        expectWholeFramesPixels (composed (f.screen, scale), "a curve moved");
        EXPECT_EQ (redrawn(), std::vector<int> {}) << "only the graph changed";
        EXPECT_GT (f.screen.framesDrawnOffThread(), 0);

        countBefore();
        f.snapshot->flagged[1].coveredFraction = 0.42f;
        f.screen.update (f.tracks);
        expectWholeFramesPixels (composed (f.screen, scale), "a row's figure changed");
        EXPECT_EQ (redrawn(), std::vector<int> { Area::firstFlaggedRow + 1 });

        countBefore();
        f.snapshot->pairWorst[0][1] = 0.3f;
        // Down from three flagged clashes to one. The two rows that vanish must be drawn again as
        // well, or their old text would remain.
        f.snapshot->flaggedCount = 1;
        f.screen.update (f.tracks);
        expectWholeFramesPixels (composed (f.screen, scale), "two rows left and the matrix changed");
        EXPECT_EQ (redrawn(), (std::vector<int> { Area::matrix, Area::firstFlaggedRow + 1, Area::firstFlaggedRow + 2 }));

        countBefore();
        f.screen.clearBand();
        f.screen.update (f.tracks);
        expectWholeFramesPixels (composed (f.screen, scale), "the selection cleared");
        // The selection shows in two places, the hint and the highlight of row 0, and clearing it
        // must reach both.
        EXPECT_EQ (redrawn(), (std::vector<int> { Area::hint, Area::firstFlaggedRow }));
    }
}

TEST (ScreenFrames, ARendererWhoseFrameIsNotTakenDrawsNoOther)
{
    ScreenFixture f;
    arrangeClashes (f);
    f.screen.update (f.tracks);
    std::atomic<int> ready { 0 };
    // Declared after the counter its callback refers to, so it is destroyed first and cannot call
    // into a counter that is gone.
    tsl::ui::ScreenRenderer renderer ([&ready] { ++ready; });
    const tsl::ui::FrameGeometry geometry { f.screen.getWidth(), f.screen.getHeight(), 1.0f, {} };

    auto state = f.screen.state();
    renderer.request (state, geometry);
    // The first frame is now finished and deliberately left untaken.
    ASSERT_TRUE (renderer.waitUntilIdle (2000));

    // Three newer states while nobody takes the frame: none is drawn, the newest waits.
    for (const float selected : { 100.0f, 200.0f, 400.0f })
    {
        // An octave each time: 100 to 200, 200 to 400 and 400 to 800 Hz. The differing low end
        // tells later which request was drawn.
        state.selectByHand (selected, 2.0f * selected);
        renderer.request (state, geometry);
    }

    // Time enough for a renderer that did not wait to draw one of the three and be caught by the
    // count.
    juce::Thread::sleep (200);
    EXPECT_EQ (renderer.framesDrawn(), 1);

    std::unique_ptr<tsl::ui::ScreenFrame> shown;
    // Taking the frame is what lets the renderer go on, and it draws the one request still
    // waiting.
    ASSERT_TRUE (renderer.takeNewest (shown));
    ASSERT_TRUE (renderer.waitUntilIdle (2000));
    EXPECT_EQ (renderer.framesDrawn(), 2);
    EXPECT_EQ (ready.load(), 2);

    ASSERT_TRUE (renderer.takeNewest (shown));
    EXPECT_FLOAT_EQ (shown->state.selectedLowHz, 400.0f) << "the newest request was drawn";
    // The requests for 100 and 200 Hz were replaced, not queued, so nothing follows the frame for
    // 400 Hz.
    EXPECT_FALSE (renderer.takeNewest (shown));
}
/** A screen with two flagged clashes over a minute of recorded song: the first (T0 under T1,
    bands 5 to 10) flagged from 0:30 to 0:45, the second (T2 under the rest) never. */
struct SongScreen
{
    // The fixture's host with a play head that a test can move by setting head.
    struct Host : ScreenFixture::CraftedHost
    {
        using CraftedHost::CraftedHost;
        double playHeadSeconds() const override { return head; }
        double head = -1.0;
    };

    SongScreen()
    {
        arrangeClashes (f);
        auto& first = f.addFlagged (0, 1, 50.0f, 100.0f, 3);
        first.firstBand = 5;
        first.lastBand = 10;
        auto& second = f.addFlagged (2, -1, 400.0f, 500.0f, 2);
        second.firstBand = 30;
        second.lastBand = 32;

        map.bandCount = ScreenFixture::kBands;
        for (int32_t i = 0; i < 60; ++i)
        {
            // One step stands for one second, so 60 of them give the 60 seconds that
            // songSecondsShown is expected to return.
            tsl::SongStep step;
            step.index = i;
            if (i >= 30 && i < 45)
            {
                // Steps 30 to 44 are flagged, and the span is shown as 0:30 to 0:45 because the
                // last step lasts until its end. The entry names the tracks by uid, not slot, and
                // its bands 6 to 9 lie inside the clash's 5 to 10 without being equal to them.
                step.worstGrade[8] = 3;
                step.flaggedCount = 1;
                step.flagged[0] = { ScreenFixture::uidOf (0), ScreenFixture::uidOf (1), 6, 9, 3 };
            }
            map.record (step);
        }
        f.processor.replaceSongMap (map);
        screen.setSize (904, 476);
        screen.update (f.tracks);
    }

    // The order of these members matters: the host refers to the fixture's processor and snapshot,
    // and the screen to the host, so each must be built after what it uses and destroyed before
    // it.
    ScreenFixture f;
    tsl::SongMap map;
    Host host { f.processor, *f.snapshot };
    tsl::ui::Screen screen { host };
};

// The SONG view: each flagged clash's lane lit where the song map flagged it and dark elsewhere,
// one never flagged saying why, the bands over time in their grade's colour, the FLAGGED rows
// saying when; the play head where the host's is.
TEST (SongView, LanesLightWhereEachClashWasFlaggedAndOneNeverFlaggedSaysWhy)
{
    SongScreen song;
    song.host.head = 52.0;
    song.screen.setSongView (true);
    song.screen.update (song.f.tracks);
    const auto image = render (song.screen, 1.0f);
    const auto& state = song.screen.state();
    ASSERT_EQ (state.songSecondsShown(), 60.0);

    // The colour at a moment of the song, on the middle row of an area whose width spans the 60
    // seconds.
    const auto at = [&] (juce::Rectangle<float> area, double seconds)
    {
        const auto x = area.getX() + area.getWidth() * static_cast<float> (seconds / 60.0);
        return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (area.getCentreY()));
    };

    // Under the glass, which lightens the screen by a few levels where its sheen lies.
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        // Hides the file's own near() within this test and allows 6 levels instead of 30, which is
        // strict enough to tell the dark lane from a faintly lit one.
        return std::abs (a.getRed() - b.getRed()) <= 6 && std::abs (a.getGreen() - b.getGreen()) <= 6 && std::abs (a.getBlue() - b.getBlue()) <= 6;
    };

    const auto lane = state.songLaneArea (0);
    EXPECT_TRUE (near (at (lane, 37.0), tsl::ui::ScreenState::gradeColour (3)));
    // 29 and 46 seconds lie just outside the flagged span on either side, so they catch a lane lit
    // a little too long.
    for (const auto dark : { 10.0, 29.0, 46.0 })
        EXPECT_TRUE (near (at (lane, dark), tsl::ui::palette::soot)) << dark << " s";

    int written = 0;
    // Counts the pixels along the middle of the second lane that differ from its background. An
    // empty lane would give 0, while a line of text crosses the row many times.
    const auto never = state.songLaneArea (1).toNearestInt();
    for (int x = never.getX(); x < never.getRight(); ++x)
        written += near (image.getPixelAt (x, never.getCentreY()), tsl::ui::palette::soot) ? 0 : 1;
    EXPECT_GT (written, 20) << "the never-flagged lane says why";

    // Band 8 (50 to 57 Hz) at 0:37, in the grade's colour.
    const auto& grid = state.area.songGrid;
    // Frequency rises from the bottom of the grid, so the fraction is taken off its bottom edge.
    const auto y = grid.getBottom() - grid.getHeight() * tsl::ui::frequencyAxis::fractionOf (53.0f);
    EXPECT_TRUE (near (image.getPixelAt (juce::roundToInt (grid.getX() + grid.getWidth() * 37.0f / 60.0f), juce::roundToInt (y)), tsl::ui::ScreenState::gradeColour (3)));

    // The literal is split before 0:45 because a hex escape takes in all the hex digits that
    // follow, and the 0 would become part of it.
    EXPECT_EQ (state.songSpansText (song.f.snapshot->flagged[0]), juce::String (juce::CharPointer_UTF8 ("0:30\xe2\x80\x93" "0:45")));
    EXPECT_EQ (state.songSpansText (song.f.snapshot->flagged[1]), "adds up over the song");
    EXPECT_TRUE (state.hintText().first.startsWith ("SONG"));

    // The play head's line, a point wide, wherever it falls between two pixels.
    const auto headX = grid.getX() + grid.getWidth() * 52.0f / 60.0f;
    // The line covers half a point to either side of headX and may straddle two pixels. At 600.2
    // it runs from 599.7 to 600.7, so pixel 600 holds most of it; at 600.7 both expressions give
    // 600. The brighter one therefore has at least half the line.
    const auto brightest = std::max (image.getPixelAt (static_cast<int> (std::floor (headX - 0.5f)), juce::roundToInt (grid.getCentreY())).getBrightness(),
                                     image.getPixelAt (static_cast<int> (std::floor (headX)), juce::roundToInt (grid.getCentreY())).getBrightness());
    EXPECT_GT (brightest, 0.5f) << "the play head";

    // Off again: the graph, and no lanes.
    song.screen.setSongView (false);
    // The same spot that was lit in the grade's colour above must lose it when the view is
    // switched off.
    EXPECT_FALSE (near (render (song.screen, 1.0f).getPixelAt (juce::roundToInt (lane.getX() + lane.getWidth() * 37.0f / 60.0f), juce::roundToInt (lane.getCentreY())),
                        tsl::ui::ScreenState::gradeColour (3)));
}

// Drawn on the screen's own thread, the SONG view shows what one paint shows, at 1x and 2x.
TEST (SongView, AComposedFrameShowsWhatOnePaintShows)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SongScreen song;
        song.host.head = 40.0;
        song.screen.setSongView (true);
        song.screen.setDrawnOffThread (true);
        song.screen.update (song.f.tracks);
        const auto shown = composed (song.screen, scale);

        // Built here and not by direct(), which would select a flagged band and leave the song
        // view off. Both screens share the host, so they see the same play head.
        tsl::ui::Screen fresh (song.host);
        fresh.setSize (904, 476);
        fresh.setSongView (true);
        fresh.update (song.f.tracks);
        expectSameScreen (shown, render (fresh, scale), song.screen.state(), scale, juce::String (scale) + "x");
    }
}

// Counted: outside the SONG view a new map or a moving play head draws nothing; in it, each does
// once, and the same again draws nothing.
TEST (SongView, TheSongIsDrawnOnlyWhereAndWhenItChanged)
{
    SongScreen song;
    // Tested without a Screen: read() returns whether anything that is drawn has changed since the
    // last read, and that decides if a frame is needed.
    tsl::ui::ScreenState state;
    state.setSize (904, 476);
    state.read (song.host, song.f.tracks);
    // Nothing moved since the read before, which sets the starting point for the checks that
    // follow.
    EXPECT_FALSE (state.read (song.host, song.f.tracks));

    song.map.record ({});
    song.f.processor.replaceSongMap (song.map);
    song.host.head = 12.0;
    EXPECT_FALSE (state.read (song.host, song.f.tracks)) << "the graph shows neither";

    // From here the same kinds of change count. The map is replaced once more, so that there is a
    // new one to notice while the view is on.
    state.songView = true;
    song.f.processor.replaceSongMap (song.map);
    EXPECT_TRUE (state.read (song.host, song.f.tracks)) << "a new map";
    EXPECT_FALSE (state.read (song.host, song.f.tracks));
    song.host.head = 12.04;
    EXPECT_FALSE (state.read (song.host, song.f.tracks)) << "within a tenth of a second";
    // 0.2 seconds from the position last drawn, where 12.04 was just 0.04 away and not worth a
    // frame.
    song.host.head = 12.2;
    EXPECT_TRUE (state.read (song.host, song.f.tracks)) << "the play head moved";
}
} // namespace

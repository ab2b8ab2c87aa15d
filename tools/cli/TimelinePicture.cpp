/*
 * Draws the song's clashes over time as an image: a grid of time against frequency coloured by the
 * worst grade, with one lane below for each clash that clashSpans returns. timelineLayout fixes
 * the geometry in unscaled pixels, and xOf maps seconds to a horizontal position for cells, time
 * marks and lanes alike, so a moment lines up from top to bottom. drawTimelinePicture needs the
 * clash list first, since the number of lanes sets the picture's height, and then paints from back
 * to front.
 */
#include "tools/cli/TimelinePicture.h"

#include "tools/cli/ClashSpans.h"
#include "tools/cli/SongTime.h"
#include "ui/Palette.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelFonts.h"
#include "ui/screen/AdviceSentences.h"
#include "ui/screen/FrequencyAxis.h"
#include "ui/screen/ScreenState.h"
#include "ui/screen/ValueFormatting.h"

#include <array>
#include <cmath>

namespace tsl::cli
{
namespace
{
constexpr float kWidth = 1120.0f, kMargin = 16.0f, kCaptionWidth = 168.0f, kTitleHeight = 30.0f;
constexpr float kGridHeight = 260.0f, kTimeMarks = 22.0f, kLaneHeight = 16.0f, kLaneGap = 6.0f;

juce::Font labelFont()
{
    return ui::makePanelFont ("Medium", 11.0f);
}

/** Marks far enough apart to read: the first step of 1, 2, 5, 10, 15, 30 s, 1, 2, 5 min... giving 70 px or more. */
double markEvery (double songSeconds, float width)
{
    // The grid is 920 px wide, so for a 240 s song 15 s steps would give 57.5 px and are passed
    // over; 30 s steps give 115 px and are chosen.
    for (const double every : { 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1200.0 })
        if (width * every / songSeconds >= 70.0)
            return every;

    // Reached when even 20 minute steps would crowd, which at this width takes a song of more than
    // four hours.
    return 3600.0;
}
} // namespace

float TimelineLayout::xOf (double seconds, double songSeconds) const noexcept
{
    // The clamp keeps times before the start or past the end on the grid's edges. In a 240 s song,
    // 60 s lies a quarter of the way along, at 184 + 230 = 414.
    return grid.getX() + grid.getWidth() * static_cast<float> (juce::jlimit (0.0, 1.0, seconds / songSeconds));
}

TimelineLayout timelineLayout (int laneCount)
{
    TimelineLayout layout;
    // The caption column lies between the left margin and the grid, so the grid starts at 184 and
    // ends at 1104, one margin short of the picture's edge.
    layout.grid = { kMargin + kCaptionWidth, kTitleHeight, kWidth - 2.0f * kMargin - kCaptionWidth, kGridHeight };
    auto y = layout.grid.getBottom() + kTimeMarks + kLaneGap;

    for (int i = 0; i < laneCount; ++i, y += kLaneHeight + kLaneGap)
        layout.lanes.push_back ({ layout.grid.getX(), y, layout.grid.getWidth(), kLaneHeight });

    layout.width = static_cast<int> (kWidth);
    // After the loop y includes a gap below the last lane, which is taken off again. Two lanes
    // move y from 318 to 362, giving a height of 372.
    layout.height = static_cast<int> (std::ceil (y + kMargin - kLaneGap));
    return layout;
}

juce::Image drawTimelinePicture (const AnalysisReport& report, int scale)
{
    const auto& run = report.run;
    const auto& snapshot = *run.snapshot;
    const auto& timeline = run.timeline;
    // The same length goes to clashSpans and to xOf, so spans and axis share one scale.
    const auto songSeconds = run.readToSeconds > 0.0 ? run.readToSeconds : run.audioSeconds;
    const auto clashes = clashSpans (snapshot, timeline, songSeconds);
    // Lanes are made in the order of clashes, which lets the last loop pair them by index.
    const auto layout = timelineLayout (static_cast<int> (clashes.size()));

    juce::Image picture (juce::Image::ARGB, layout.width * scale, layout.height * scale, true);
    juce::Graphics g (picture);
    // From here on, drawing uses unscaled layout coordinates; at scale 2 the image is 2240 px wide
    // while the code still works with 1120.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    g.fillAll (ui::palette::editorBackground);
    g.setFont (labelFont());

    const auto& grid = layout.grid;
    g.setColour (ui::palette::lcdInk);
    g.drawText ("TIMELINE  worst clash per band, " + ui::formatOneDecimal (static_cast<float> (timeline.windowSeconds))
                    + " s moving window, a look every " + ui::formatOneDecimal (static_cast<float> (timeline.stepSeconds)) + " s",
                juce::Rectangle<float> (grid.getX(), 6.0f, grid.getWidth(), 18.0f), juce::Justification::centredLeft, false);

    g.setColour (ui::palette::soot);
    g.fillRect (grid);

    // Each step covers the stretch of song that ends at its moment; each band its stretch of the axis.
    const auto yOf = [&grid] (float hz) { return grid.getBottom() - grid.getHeight() * ui::frequencyAxis::fractionOf (hz); };

    for (size_t k = 0; k < timeline.times.size(); ++k)
    {
        // When the first look comes less than one step into the song, this start is negative and
        // xOf moves it to the grid's left edge.
        const auto x0 = layout.xOf (timeline.times[k] - timeline.stepSeconds, songSeconds);
        const auto x1 = layout.xOf (timeline.times[k], songSeconds);

        // The loop is bounded by both band counts because grades come from the timeline and band
        // edges from the snapshot. Grades of 0 are skipped and leave the background showing.
        for (int b = 0; b < timeline.bandCount && b < snapshot.bandCount; ++b)
            if (const auto grade = timeline.worstGrade[k][static_cast<size_t> (b)]; grade > 0)
            {
                const auto band = static_cast<size_t> (b);
                // The higher frequency gives the smaller y, so it is the top of the cell.
                const auto top = yOf (snapshot.bandHighHz[band]), bottom = yOf (snapshot.bandLowHz[band]);
                // Shared bands are dimmed, as on the screen, so that crowding and masking stand out.
                g.setColour (ui::ScreenState::gradeColour (grade).withAlpha (grade == 1 ? 0.3f : 1.0f));
                g.fillRect (juce::Rectangle<float>::leftTopRightBottom (x0, top, x1, bottom));
            }
    }

    // The screen's frequency grid and labels.
    for (const auto& label : ui::frequencyAxis::labels)
    {
        // Lines are drawn after the cells so that the colours do not cover them.
        const auto y = yOf (label.hz);
        g.setColour (ui::palette::gunmetal.withAlpha (0.8f));
        g.drawHorizontalLine (juce::roundToInt (y), grid.getX(), grid.getRight());
        g.setColour (ui::palette::sage);
        g.drawText (juce::String (label.text) + " Hz", juce::Rectangle<float> (grid.getX() - 60.0f, y - 8.0f, 54.0f, 16.0f),
                    juce::Justification::centredRight, false);
    }

    // m:ss marks under the grid.
    const auto every = markEvery (songSeconds, grid.getWidth());

    // The small tolerance keeps a last mark that falls on the song's end from being lost to
    // rounding.
    for (double moment = 0.0; moment <= songSeconds + 1e-9; moment += every)
    {
        const auto x = layout.xOf (moment, songSeconds);
        g.setColour (ui::palette::gunmetal);
        g.drawVerticalLine (juce::roundToInt (x), grid.getBottom(), grid.getBottom() + 5.0f);
        g.setColour (ui::palette::sage);
        g.drawText (formatSongTime (moment), juce::Rectangle<float> (x - 30.0f, grid.getBottom() + 5.0f, 60.0f, 16.0f), juce::Justification::centred, false);
    }

    // A lane per flagged clash, lit where the timeline flagged it.
    for (size_t i = 0; i < clashes.size(); ++i)
    {
        const auto& lane = layout.lanes[i];
        // entry is an index into the flagged list, not the lane's own number, so grade and caption
        // are looked up through it.
        const auto& flagged = snapshot.flagged[static_cast<size_t> (clashes[i].entry)];
        g.setColour (ui::palette::soot);
        g.fillRect (lane);
        g.setColour (ui::ScreenState::gradeColour (flagged.grade));

        // A clash without spans keeps its dark lane and caption, with nothing lit.
        for (const auto& [from, to] : clashes[i].spans)
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (layout.xOf (from, songSeconds), lane.getY(), layout.xOf (to, songSeconds), lane.getBottom()));

        g.setColour (ui::palette::lcdInk);
        // The number counts from 1, as in the text report. The caption area ends 8 px before the
        // grid, and the final true lets JUCE shorten longer text with an ellipsis.
        g.drawText (juce::String (clashes[i].entry + 1) + "  " + ui::flagCaption (report.tracks, flagged),
                    juce::Rectangle<float> (kMargin, lane.getY(), kCaptionWidth - 8.0f, lane.getHeight()), juce::Justification::centredLeft, true);
    }

    return picture;
}

} // namespace tsl::cli

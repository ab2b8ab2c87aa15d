/*
 * Draws the song's timeline as an image: a grid of bands over time, with one lane under it for
 * each clash. drawTimelinePicture first works out the clash spans, because their number decides
 * how tall timelineLayout makes the picture. It then paints title, key, grid, axes and lanes
 * through SongPainter at the places the layout gives. All coordinates are in unscaled picture
 * pixels, and a transform on the graphics context applies the scale.
 */
#include "tools/cli/TimelinePicture.h"

#include "tools/cli/ClashSpans.h"
#include "ui/Palette.h"
#include "ui/PanelFonts.h"
#include "ui/screen/AdviceSentences.h"
#include "ui/screen/SongPainter.h"
#include "ui/screen/ValueFormatting.h"

#include <cmath>

namespace tsl::cli
{
namespace
{
constexpr float kWidth = 1120.0f, kMargin = 16.0f, kCaptionWidth = 168.0f, kTitleHeight = 30.0f;
constexpr float kKeyWidth = 190.0f, kGridHeight = 260.0f, kTimeMarks = 22.0f, kLaneHeight = 16.0f, kLaneGap = 6.0f;

juce::Font labelFont()
{
    return ui::makePanelFont ("Medium", 11.0f);
}
} // namespace

float TimelineLayout::xOf (double seconds, double songSeconds) const noexcept
{
    return ui::SongPainter::xOf (grid, seconds, songSeconds);
}

TimelineLayout timelineLayout (int laneCount)
{
    TimelineLayout layout;
    // The grid starts at x = 16 + 168 = 184 and is 1120 - 32 - 168 = 920 wide, which leaves the
    // margin free on the right.
    layout.grid = { kMargin + kCaptionWidth, kTitleHeight, kWidth - 2.0f * kMargin - kCaptionWidth, kGridHeight };
    auto y = layout.grid.getBottom() + kTimeMarks + kLaneGap;

    for (int i = 0; i < laneCount; ++i, y += kLaneHeight + kLaneGap)
        layout.lanes.push_back ({ layout.grid.getX(), y, layout.grid.getWidth(), kLaneHeight });

    layout.width = static_cast<int> (kWidth);
    // After the loop y lies one gap below the last lane, so that gap is taken off again. Three
    // lanes leave y at 318 + 3 * 22 = 384 and give a height of 394.
    layout.height = static_cast<int> (std::ceil (y + kMargin - kLaneGap));
    return layout;
}

juce::Image drawTimelinePicture (const AnalysisReport& report, int scale)
{
    const auto& run = report.run;
    const auto& snapshot = *run.snapshot;
    const auto& map = run.timeline.map;
    const auto songSeconds = run.readToSeconds > 0.0 ? run.readToSeconds : run.audioSeconds;
    const auto clashes = clashSpans (snapshot, run.timeline, songSeconds);
    const auto layout = timelineLayout (static_cast<int> (clashes.size()));

    juce::Image picture (juce::Image::ARGB, layout.width * scale, layout.height * scale, true);
    juce::Graphics g (picture);
    // From here on everything is drawn in scale 1 coordinates. Only the image size above is
    // multiplied by hand, so multiplying a coordinate below as well would scale it twice.
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    g.fillAll (ui::palette::editorBackground);
    g.setFont (labelFont());

    const auto& grid = layout.grid;
    g.setColour (ui::palette::lcdInk);
    g.drawText ("TIMELINE  worst clash per band, " + ui::formatOneDecimal (static_cast<float> (map.windowSeconds))
                    + " s moving window, a look every " + ui::formatOneDecimal (static_cast<float> (map.stepSeconds)) + " s",
                juce::Rectangle<float> (grid.getX(), 6.0f, grid.getWidth(), 18.0f), juce::Justification::centredLeft, false);

    const auto keyFont = ui::makePanelFont ("Medium", 10.0f);
    ui::SongPainter::drawGradeKey (g, { grid.getRight() - kKeyWidth, 9.0f }, keyFont);

    ui::SongPainter painter;
    painter.drawGrid (g, grid, map, snapshot, songSeconds);
    ui::SongPainter::drawFrequencyAxis (g, grid, grid.getX() - 6.0f, labelFont());
    ui::SongPainter::drawTimeMarks (g, grid, songSeconds, labelFont());

    for (size_t i = 0; i < clashes.size(); ++i)
    {
        const auto& lane = layout.lanes[i];
        // Lane i belongs to clashes[i], but the clash's grade and caption are found through its
        // entry in the flagged list. The number shown is that entry plus one, as in the text
        // report.
        const auto& flagged = snapshot.flagged[static_cast<size_t> (clashes[i].entry)];
        const ui::SongLane song { juce::String (clashes[i].entry + 1) + "  " + ui::flagCaption (report.tracks, flagged), flagged.grade, clashes[i].spans };
        ui::SongPainter::drawLane (g, lane, juce::Rectangle<float> (kMargin, lane.getY(), kCaptionWidth - 8.0f, lane.getHeight()), song, songSeconds,
                                   map.windowSeconds, labelFont());
    }

    return picture;
}

} // namespace tsl::cli

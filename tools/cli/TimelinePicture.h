#pragma once

#include "tools/cli/AnalysisReport.h"

#include <juce_graphics/juce_graphics.h>

namespace tsl::cli
{

/** Where the parts of the timeline picture lie, in picture pixels at scale 1. */
struct TimelineLayout
{
    /** The song across, the screen's frequency axis up. */
    juce::Rectangle<float> grid;
    /** One lane per entry of the flagged list, top to bottom. */
    std::vector<juce::Rectangle<float>> lanes;
    int width = 0, height = 0;

    /** The x of a moment of the song. */
    float xOf (double seconds, double songSeconds) const noexcept;
};

TimelineLayout timelineLayout (int laneCount);

/** The song as the timeline followed it: time across with m:ss marks, each band's worst grade
    per step in the screen's grade colours on the screen's frequency axis, and under it a lane
    for each flagged clash, lit in its grade's colour where the timeline flagged it, with its
    caption; in the panel's typefaces, at scale pixels per picture pixel. */
juce::Image drawTimelinePicture (const AnalysisReport& report, int scale);

} // namespace tsl::cli

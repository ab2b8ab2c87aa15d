#pragma once

#include "tools/cli/AnalysisReport.h"

#include <juce_graphics/juce_graphics.h>

namespace tsl::cli
{

/** The analyzer's screen at the end of the song, drawn by the plug-in's own
    screen from the report's final snapshot, with the flagged entry selected
    (from 1; 0 selects nothing), at scale pixels per screen pixel. Throws
    CliError when selected names an entry the list does not have. */
juce::Image drawScreenPicture (const AnalysisReport& report, int selected, int scale);

} // namespace tsl::cli

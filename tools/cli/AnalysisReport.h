#pragma once

#include "tools/cli/OfflineAnalysis.h"
#include "ui/TrackInfo.h"

namespace tsl::cli
{

/** What the reports say: the stems, the settings and the run. */
struct AnalysisReport
{
    /** Per stem: its track name and the file it came from (empty for the demo). */
    juce::StringArray names, paths;
    EngineSettings settings;
    /** The stems' names by slot, for the screen's texts. */
    ui::TrackTable tracks;
    AnalysisRun run;
};

/** "shared", "crowded" or "masking" for grades 1 to 3; "clear" for 0. */
juce::String gradeName (int grade);

/** The highest grade among the flagged entries, 0 when nothing is flagged. */
int worstFlaggedGrade (const AnalysisSnapshot& snapshot);

} // namespace tsl::cli

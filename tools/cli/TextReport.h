#pragma once

#include "tools/cli/AnalysisReport.h"

namespace tsl::cli
{

/** The report for a terminal: the ranked clashes with their advice, the
    worst-pair matrix of the ticked tracks, each stem's loudest band and the
    settings line. */
juce::String textReport (const AnalysisReport& report);

} // namespace tsl::cli

#pragma once

#include "tools/cli/AnalysisReport.h"

namespace tsl::cli
{

/** The whole report with the final snapshot, as a JSON document (see the README). */
juce::String jsonReport (const AnalysisReport& report);

} // namespace tsl::cli

#pragma once

#include "tools/cli/AnalysisReport.h"

namespace tsl::cli
{

/** The whole report with the final snapshot, as a JSON document (see the README). */
juce::String jsonReport (const AnalysisReport& report);

/** Writes text to the file at path through a temporary file renamed into place,
    so a reader never sees half a report. Throws CliError when it cannot. */
void writeFileAtomically (const juce::String& path, const juce::String& text);

} // namespace tsl::cli

#pragma once

#include <juce_core/juce_core.h>

namespace tsl::cli
{

/** A progress bar on standard error, drawn only when standard error is a
    terminal and only once the work has taken more than about a second. */
class ProgressBar
{
public:
    ProgressBar();
    ~ProgressBar();

    void update (double fraction);

    /** Wipes the bar so that the report starts on a clean line. */
    void finish();

private:
    bool enabled;
    bool drawn = false;
    juce::uint32 startMs;
    juce::uint32 lastDrawMs = 0;
};

} // namespace tsl::cli

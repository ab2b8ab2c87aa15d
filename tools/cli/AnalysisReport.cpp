/*
 * Puts clash grades into words and finds the worst grade in a snapshot's flagged list.
 */
#include "tools/cli/AnalysisReport.h"

namespace tsl::cli
{

juce::String gradeName (int grade)
{
    static const char* const names[] = { "clear", "shared", "crowded", "masking" };
    // Grades outside the table are clamped, so 5 reads "masking".
    return names[juce::jlimit (0, 3, grade)];
}

int worstFlaggedGrade (const AnalysisSnapshot& snapshot)
{
    int worst = 0;

    for (int i = 0; i < snapshot.flaggedCount; ++i)
        worst = std::max (worst, static_cast<int> (snapshot.flagged[static_cast<size_t> (i)].grade));

    return worst;
}

} // namespace tsl::cli

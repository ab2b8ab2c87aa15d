#pragma once

#include <juce_core/juce_core.h>

namespace tsl::cli
{

/** The file a path given on the command line names: an absolute path as it is, a relative one
    from the working folder. Throws CliError ("cannot <verb> <path>: ...") for a relative path
    from a working folder whose path is longer than the system allows, which would otherwise
    be taken for a file that is not there. */
juce::File fileInWorkingFolder (const juce::String& path, const char* verb);

/** Why the system cannot open path for reading, in a few words ("no such file", "permission
    denied: a folder on its way cannot be entered"). */
juce::String whyNotOpened (const juce::File& file);

} // namespace tsl::cli

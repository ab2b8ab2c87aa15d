#pragma once

#include <juce_core/juce_core.h>

namespace tsl::cli
{

/** The process's arguments as text. On Linux a file name is any string of
    bytes; an argument that is not valid UTF-8 but names an existing file is
    opened here and handed on as that open file's /proc/self/fd path, with a
    --name before it taken from its bytes (invalid ones shown as U+FFFD), so
    that the right file is read and reported under a readable name. On
    Windows the arguments come from the wide command line. */
juce::StringArray commandArguments (int argc, char* argv[]);

/** Text from bytes that may not be UTF-8: each byte outside a valid sequence becomes U+FFFD. */
juce::String lenientUtf8 (const char* bytes);

} // namespace tsl::cli

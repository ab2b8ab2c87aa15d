#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace tsl::cli
{

/** The process's arguments as text. On Linux a file name is any string of
    bytes; an argument that is not valid UTF-8 is handed on as its bytes with
    those outside valid UTF-8 escaped ("Caf\xe9.wav"), and remembered:
    shownArgument gives that text back, rawArgument the bytes. One that names
    an existing file is opened here and handed on as that open file's
    /proc/self/fd path, so that the right file is read whatever its name. On
    Windows the arguments come from the wide command line. */
juce::StringArray commandArguments (int argc, char* argv[]);

/** Text from bytes that may not be UTF-8: each byte outside a valid sequence becomes "\xNN". */
juce::String escapedUtf8 (const char* bytes);

/** How the user gave an argument that commandArguments handed on in another form (an open
    file's path): its escaped bytes; any other argument as it is. */
juce::String shownArgument (const juce::String& argument);

/** The bytes of an argument that was not valid UTF-8, handed on escaped or as an open file's path. */
std::optional<std::string> rawArgument (const juce::String& argument);

} // namespace tsl::cli

/*
 * Collects the process's arguments as text, leaving out the program name. Windows takes them from
 * the wide command line and uses argv only if that fails. Elsewhere each argument is checked as
 * UTF-8; on Linux one that fails is tried as a file to open, and what cannot be opened is
 * converted with replacement characters.
 */
#include "tools/cli/CommandArguments.h"

#include <limits>

#if JUCE_LINUX
    #include <fcntl.h>
#elif JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
    #include <shellapi.h>
#endif

namespace tsl::cli
{

juce::String lenientUtf8 (const char* bytes)
{
    juce::String text;
    const auto* byte = reinterpret_cast<const unsigned char*> (bytes);

    while (*byte != 0)
    {
        const auto lead = *byte;
        // The lead byte gives the sequence's length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80 fits no case and gives 0, which is invalid.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        bool valid = length > 0;

        // The terminating zero is no continuation byte, so a sequence cut off by the end of the
        // text stops the loop there.
        for (int k = 1; valid && k < length; ++k)
            valid = (byte[k] & 0xc0) == 0x80;

        if (valid && juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (byte), length))
        {
            text += juce::String (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (byte)), static_cast<size_t> (length));
            byte += length;
        }
        else
        {
            text += juce::String::charToString (static_cast<juce::juce_wchar> (0xfffd));
            // Skipping a single byte lets a valid character right after a bad one still be found.
            ++byte;
        }
    }

    return text;
}

juce::StringArray commandArguments (int argc, char* argv[])
{
    juce::StringArray arguments;

   #if JUCE_WINDOWS
    // argv is in the ANSI code page there, which cannot hold every file name: the wide command line can.
    int count = 0;

    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            arguments.add (juce::String (wide[i]));

        LocalFree (wide);
        return arguments;
    }
   #endif

    for (int i = 1; i < argc; ++i)
    {
        const auto* raw = argv[i];

        if (juce::CharPointer_UTF8::isValidString (raw, std::numeric_limits<int>::max()))
        {
            arguments.add (juce::CharPointer_UTF8 (raw));
            continue;
        }

       #if JUCE_LINUX
        // Kept open for the life of the process, which reads it through this path.
        if (const auto fd = open (raw, O_RDONLY | O_CLOEXEC); fd >= 0)
        {
            // The file already has a name if "--name Bass" or "--name=Bass" comes just before it.
            // StringArray gives an empty string for an index out of range, so this also holds for
            // the first argument.
            const auto named = arguments[arguments.size() - 2] == "--name" || arguments[arguments.size() - 1].startsWith ("--name=");

            if (! named)
                arguments.addArray ({ "--name", lenientUtf8 (raw).fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false) });

            arguments.add ("/proc/self/fd/" + juce::String (fd));
            continue;
        }
       #endif

        arguments.add (lenientUtf8 (raw));
    }

    return arguments;
}

} // namespace tsl::cli

#include "tools/cli/CommandArguments.h"

#include <limits>
#include <map>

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

juce::String escapedUtf8 (const char* bytes)
{
    juce::String text;
    const auto* byte = reinterpret_cast<const unsigned char*> (bytes);

    while (*byte != 0)
    {
        const auto lead = *byte;
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        bool valid = length > 0;

        for (int k = 1; valid && k < length; ++k)
            valid = (byte[k] & 0xc0) == 0x80;

        if (valid && juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (byte), length))
        {
            text += juce::String (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (byte)), static_cast<size_t> (length));
            byte += length;
        }
        else
        {
            text += "\\x" + juce::String::toHexString (static_cast<int> (*byte)).paddedLeft ('0', 2);
            ++byte;
        }
    }

    return text;
}

namespace
{
struct GivenAs
{
    juce::String shown;
    std::string raw;
};

/** The arguments handed on in another form than the user gave them, by the form handed on. */
std::map<juce::String, GivenAs>& arguedOtherwise()
{
    static std::map<juce::String, GivenAs> arguments;
    return arguments;
}
} // namespace

juce::String shownArgument (const juce::String& argument)
{
    const auto found = arguedOtherwise().find (argument);
    return found != arguedOtherwise().end() ? found->second.shown : argument;
}

std::optional<std::string> rawArgument (const juce::String& argument)
{
    const auto found = arguedOtherwise().find (argument);
    return found != arguedOtherwise().end() ? std::optional<std::string> (found->second.raw) : std::nullopt;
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

        const auto shown = escapedUtf8 (raw);
        auto handedOn = shown;

       #if JUCE_LINUX
        // Kept open for the life of the process, which reads it through this path (without
        // waiting, should it be a pipe: a stem must be a file).
        if (const auto fd = open (raw, O_RDONLY | O_CLOEXEC | O_NONBLOCK); fd >= 0)
            handedOn = "/proc/self/fd/" + juce::String (fd);
       #endif

        arguedOtherwise()[handedOn] = { shown, raw };
        arguments.add (handedOn);
    }

    return arguments;
}

} // namespace tsl::cli

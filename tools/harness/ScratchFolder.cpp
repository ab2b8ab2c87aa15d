/*
 * Makes a uniquely named folder in the temporary directory on construction and deletes it on
 * destruction. Both platform branches let the creating call itself settle whether a name is free.
 */
#include "ScratchFolder.h"

#if JUCE_WINDOWS
 #include <direct.h>
#else
 #include <cstdlib>
 #include <vector>
#endif

namespace
{
juce::File makeFolder (const juce::String& prefix)
{
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The calls below create only the last part of a path, so its parent has to exist first.
    temporary.createDirectory();

   #if JUCE_WINDOWS
    // _wmkdir fails on a name that exists, so a name is held only by the one process that made it.
    juce::Random random;

    // Any failure uses up an attempt, so an unwritable directory ends in an empty File instead of
    // an endless loop.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = temporary.getChildFile (prefix + "-" + juce::String::toHexString (random.nextInt64()));

        if (_wmkdir (candidate.getFullPathName().toWideCharPointer()) == 0)
            return candidate;
    }

    return {};
   #else
    const auto pattern = temporary.getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();
    // mkdtemp writes the chosen name over the X's, hence a writable, null-terminated copy.
    std::vector<char> name (pattern.begin(), pattern.end());
    name.push_back ('\0');
    return mkdtemp (name.data()) != nullptr ? juce::File (juce::String::fromUTF8 (name.data())) : juce::File();
   #endif
}
} // namespace

ScratchFolder::ScratchFolder (const juce::String& prefix) : folder (makeFolder (prefix)) {}

ScratchFolder::~ScratchFolder()
{
    if (folder != juce::File())
        folder.deleteRecursively();
}

/*
 * Turns a path from the command line into a file, and explains afterwards why such a file could
 * not be opened. The first function refuses a relative path that would come out too long; the
 * second asks the system about the file again and puts the answer in words.
 */
#include "tools/cli/WorkingFolder.h"

#include "tools/cli/CliError.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>

namespace tsl::cli
{

juce::File fileInWorkingFolder (const juce::String& path, const char* verb)
{
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);

    const auto folder = juce::File::getCurrentWorkingDirectory();
    // An empty folder counts as too long too. Below, the 1 is for the separator, and PATH_MAX
    // includes the closing null: with a limit of 4096, 4000 + 1 + 94 bytes pass and 4000 + 1 + 95
    // do not.
    bool tooLong = folder == juce::File();

   #if ! JUCE_WINDOWS
    // Files are opened by their full paths, which the system refuses beyond its limit.
    tooLong = tooLong || folder.getFullPathName().getNumBytesAsUTF8() + 1 + path.getNumBytesAsUTF8() >= PATH_MAX;
   #endif

    if (tooLong)
        throw CliError ((juce::String ("cannot ") + verb + " " + path
                         + ": the working folder's path is longer than this system allows; run tessaloom from a folder with a shorter path")
                            .toStdString());

    return folder.getChildFile (path);
}

juce::String whyNotOpened (const juce::File& file)
{
    struct stat status {};

    // stat needs no right to read the file itself, so when it succeeds on something other than a
    // folder, permission is the reason left.
    if (::stat (file.getFullPathName().toRawUTF8(), &status) == 0)
        return (status.st_mode & S_IFMT) == S_IFDIR ? "it is a folder" : "permission denied";

    switch (errno)
    {
        case ENOENT:       return "no such file";
        case EACCES:       return "permission denied: a folder on its way cannot be entered";
        case ENAMETOOLONG: return "its path is longer than this system allows";
        case ENOTDIR:      return "a part of its path is not a folder";
        case ELOOP:        return "too many links on its way";
        default:           return juce::String (std::strerror (errno)).toLowerCase();
    }
}

} // namespace tsl::cli

#include "tools/png/WholeFile.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace tsl::png
{

bool writeEveryByte (const juce::File& file, const void* data, size_t size)
{
   #if JUCE_WINDOWS
    {
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed() || ! out.write (data, size))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return file.getSize() == static_cast<juce::int64> (size);
   #else
    // Written and synced by hand: a write the disk cut short, or that only the sync finds it
    // has no room for, is a failure.
    const auto descriptor = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (descriptor < 0)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    bool whole = true;

    for (size_t done = 0; done < size && whole;)
    {
        const auto written = ::write (descriptor, bytes + done, size - done);

        if (written > 0)
            done += static_cast<size_t> (written);
        else if (written < 0 && errno == EINTR)
            continue;
        else
            whole = false;
    }

    whole = fsync (descriptor) == 0 && whole;
    return close (descriptor) == 0 && whole;
   #endif
}

} // namespace tsl::png

#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <string>

/**
    A block of memory of a fixed size, zeroed when new: either this process's
    own, or a named one that every process of this user on this machine maps
    under the same name, made by whichever opens it first.

    POSIX: a shm_open object with mode 0600, refused unless this user owns it
    and nobody else may open it. Each process that maps it holds a shared
    flock on it; the last to let go (it alone can take the lock exclusively)
    removes the name, so nothing stays behind once no live instance uses it, and
    a crashed process's lock goes with it. Windows: a named file mapping in the
    session's Local\ namespace with the default security (this user, this logon
    session), which the system removes with its last handle.

    [message thread]
*/
class SharedSegment
{
public:
    /** Memory of this process alone; null when the system has none to give. */
    static std::unique_ptr<SharedSegment> makePrivate (size_t size);

    /** The named segment (at most 31 bytes, "/" first on POSIX), made at that size when
        there is none. Null, with the reason, when it cannot be mapped or is not fit to be:
        another user's, open to others, or of another size. */
    static std::unique_ptr<SharedSegment> openNamed (const std::string& name, size_t size, juce::String& whyNot);

    ~SharedSegment();

    SharedSegment (const SharedSegment&) = delete;
    SharedSegment& operator= (const SharedSegment&) = delete;

    void* data() const noexcept { return address; }
    size_t size() const noexcept { return length; }

    /** This call made the segment: nobody has written to it yet. */
    bool isNew() const noexcept { return created; }

    /** Removes the name when no other process maps the segment (a dead creator's, say),
        so that the next open makes a new one; false when another holds it. */
    bool removeIfUnused() noexcept;

    /** The name is never removed by this process: the segment is not ours to remove
        (another layout's, say). */
    void leaveNameAlone() noexcept { named = false; }

    /** Takes a page fault on every page of the range now, writing, so that the audio thread
        that writes there next takes none. The values stay as they are. */
    static void touchForWriting (void* start, size_t bytes) noexcept;

    /** As touchForWriting, for a range this process only reads. */
    static void touchForReading (const void* start, size_t bytes) noexcept;

private:
    SharedSegment() = default;

    /** Zeroed pages of this process's own, given as they are touched; null when none. */
    static void* privateMemory (size_t size) noexcept;

    void* address = nullptr;
    size_t length = 0;
    bool created = false;
    bool named = false;
    bool locked = false;
    std::string segmentName;
#if defined(_WIN32)
    void* mapping = nullptr;
#else
    int descriptor = -1;
#endif
};

#include "plugin/SharedSegment.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#if defined(_WIN32)
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#else
    #include <cerrno>
    #include <fcntl.h>
    #include <sys/file.h>
    #include <sys/mman.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace
{
constexpr size_t kPageBytes = 4096;
constexpr auto kRetryPause = std::chrono::milliseconds (5);
constexpr int kPatientTries = 200;

#if ! defined(_WIN32)
juce::String systemError (const char* what)
{
    return juce::String (what) + ": " + juce::String (std::strerror (errno));
}

/** A shared lock, waited for a second at most: only a process removing the segment holds
    it exclusively, for a moment. False with errno set otherwise. */
bool lockShared (int descriptor)
{
    for (int attempt = 0; attempt < kPatientTries; ++attempt)
    {
        if (flock (descriptor, LOCK_SH | LOCK_NB) == 0)
            return true;

        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;

        std::this_thread::sleep_for (kRetryPause);
    }

    errno = EWOULDBLOCK;
    return false;
}

bool locksUnsupported (int error)
{
    return error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}
#endif
} // namespace

void SharedSegment::touchForWriting (void* start, size_t bytes) noexcept
{
    // One word of every page, added to by zero: written, and unchanged for any other
    // thread that reads it meanwhile.
    auto* first = static_cast<char*> (start);
    const auto touch = [] (char* at) { reinterpret_cast<std::atomic<uint32_t>*> (reinterpret_cast<uintptr_t> (at) & ~uintptr_t (3))->fetch_add (0, std::memory_order_relaxed); };

    for (size_t offset = 0; offset < bytes; offset += kPageBytes)
        touch (first + offset);

    // The range need not start on a page: its last page may lie beyond the last step.
    if (bytes >= 4)
        touch (first + bytes - 4);
}

void SharedSegment::touchForReading (const void* start, size_t bytes) noexcept
{
    const auto* first = static_cast<const char*> (start);
    const auto touch = [] (const char* at) { reinterpret_cast<const std::atomic<uint32_t>*> (reinterpret_cast<uintptr_t> (at) & ~uintptr_t (3))->load (std::memory_order_relaxed); };

    for (size_t offset = 0; offset < bytes; offset += kPageBytes)
        touch (first + offset);

    if (bytes >= 4)
        touch (first + bytes - 4);
}

std::unique_ptr<SharedSegment> SharedSegment::makePrivate (size_t size)
{
    auto* memory = privateMemory (size);

    if (memory == nullptr)
        return nullptr;

    std::unique_ptr<SharedSegment> segment (new SharedSegment());
    segment->address = memory;
    segment->length = size;
    segment->created = true;
    return segment;
}

#if defined(_WIN32)

void* SharedSegment::privateMemory (size_t size) noexcept
{
    // Committed, but given pages only as they are touched.
    return VirtualAlloc (nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

std::unique_ptr<SharedSegment> SharedSegment::openNamed (const std::string& name, size_t size, juce::String& whyNot)
{
    const auto wide = juce::String ("Local\\") + juce::String (name.c_str()).trimCharactersAtStart ("/");
    const auto bytes = static_cast<uint64_t> (size);
    auto* mapping = CreateFileMappingW (INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, static_cast<DWORD> (bytes >> 32),
                                        static_cast<DWORD> (bytes & 0xffffffffu), wide.toWideCharPointer());

    if (mapping == nullptr)
    {
        whyNot = "the shared memory could not be made (error " + juce::String (static_cast<int> (GetLastError())) + ")";
        return nullptr;
    }

    const auto existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // A mapping smaller than ours (another layout) cannot be viewed at our size.
    auto* view = MapViewOfFile (mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);

    if (view == nullptr)
    {
        whyNot = "the shared memory is of another size";
        CloseHandle (mapping);
        return nullptr;
    }

    std::unique_ptr<SharedSegment> segment (new SharedSegment());
    segment->address = view;
    segment->length = size;
    segment->created = ! existed;
    segment->named = true;
    segment->segmentName = name;
    segment->mapping = mapping;
    return segment;
}

SharedSegment::~SharedSegment()
{
    if (named)
    {
        UnmapViewOfFile (address);
        CloseHandle (mapping);
    }
    else if (address != nullptr)
    {
        VirtualFree (address, 0, MEM_RELEASE);
    }
}

bool SharedSegment::removeIfUnused() noexcept
{
    // The system removes a mapping with its last handle.
    return false;
}

#else

void* SharedSegment::privateMemory (size_t size) noexcept
{
    auto* memory = mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

std::unique_ptr<SharedSegment> SharedSegment::openNamed (const std::string& name, size_t size, juce::String& whyNot)
{
    // A name is removed between another process's open and its lock at most a few times in a row.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        auto created = true;
        auto descriptor = shm_open (name.c_str(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);

        if (descriptor < 0 && errno == EEXIST)
        {
            created = false;
            descriptor = shm_open (name.c_str(), O_RDWR, 0);

            if (descriptor < 0 && errno == ENOENT)
                continue;
        }

        if (descriptor < 0)
        {
            whyNot = systemError ("the shared memory could not be opened");
            return nullptr;
        }

        std::unique_ptr<SharedSegment> segment (new SharedSegment());
        segment->descriptor = descriptor;
        segment->named = true;
        segment->segmentName = name;
        segment->created = created;
        segment->locked = lockShared (descriptor);

        if (! segment->locked && ! locksUnsupported (errno))
        {
            whyNot = systemError ("the shared memory could not be locked");
            return nullptr;
        }

        struct stat info {};

        if (fstat (descriptor, &info) != 0)
        {
            whyNot = systemError ("the shared memory could not be examined");
            return nullptr;
        }

        if (info.st_nlink == 0)
            continue;  // removed by its last user while we opened it: make a new one

        if (info.st_uid != geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        {
            whyNot = "the shared memory belongs to another user or is open to others";
            segment->named = false;  // not ours to remove
            return nullptr;
        }

        if (created)
        {
            if (ftruncate (descriptor, static_cast<off_t> (size)) != 0)
            {
                whyNot = systemError ("the shared memory could not be sized");
                return nullptr;
            }
        }
        else
        {
            // Its maker sizes it right after making it; one that died first left it empty.
            for (int wait = 0; wait < kPatientTries && info.st_size == 0; ++wait)
            {
                std::this_thread::sleep_for (kRetryPause);
                fstat (descriptor, &info);
            }

            if (info.st_size == 0)
            {
                if (segment->removeIfUnused())
                    continue;

                whyNot = "the shared memory was left unfinished by a process that still holds it";
                return nullptr;
            }

            // The system may round the size up to whole pages.
            if (static_cast<uint64_t> (info.st_size) < size || static_cast<uint64_t> (info.st_size) >= size + 65536)
            {
                whyNot = "the shared memory is of another size";
                segment->named = false;  // another layout's: left alone
                return nullptr;
            }
        }

        auto* memory = mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);

        if (memory == MAP_FAILED)
        {
            whyNot = systemError ("the shared memory could not be mapped");
            return nullptr;
        }

        segment->address = memory;
        segment->length = size;
        return segment;
    }

    whyNot = "the shared memory kept being removed while it was opened";
    return nullptr;
}

SharedSegment::~SharedSegment()
{
    if (address != nullptr)
        munmap (address, length);

    if (descriptor >= 0)
    {
        if (named)
            removeIfUnused();

        close (descriptor);
    }
}

bool SharedSegment::removeIfUnused() noexcept
{
    if (descriptor < 0 || ! named || ! locked)
        return false;

    // Only a process whose lock is the only one can make it exclusive. While it holds it,
    // nobody can finish opening the segment, and whoever is waiting finds it removed.
    if (flock (descriptor, LOCK_EX | LOCK_NB) != 0)
        return false;

    struct stat info {};
    const auto removed = fstat (descriptor, &info) == 0 && info.st_nlink > 0 && shm_unlink (segmentName.c_str()) == 0;
    named = false;
    return removed;
}

#endif

#include "RealtimeGuard.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

#if defined(__SANITIZE_THREAD__)
    #define TESSALOOM_TEST_TSAN 1
#elif defined(__has_feature)
    #if __has_feature(thread_sanitizer)
        #define TESSALOOM_TEST_TSAN 1
    #endif
#endif

#if TESSALOOM_TEST_TSAN || defined(__SANITIZE_ADDRESS__)
    #define TESSALOOM_TEST_SANITIZED 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define TESSALOOM_TEST_SANITIZED 1
    #endif
#endif

namespace
{
thread_local bool guarded = false;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;

void countAllocation() noexcept
{
    if (guarded)
        ++allocationCount;
}
} // namespace

#if TESSALOOM_TEST_SANITIZED
// The sanitizer's runtime owns malloc and free: only operator new and delete are counted.
namespace
{
void* rawAllocate (std::size_t size) noexcept { countAllocation(); return std::malloc (size); }
void* rawAllocateAligned (std::size_t align, std::size_t size) noexcept { countAllocation(); return std::aligned_alloc (align, size); }
void rawFree (void* p) noexcept { if (p != nullptr) countAllocation(); std::free (p); }
} // namespace
#else
// C allocation is counted too (JUCE's HeapBlock and AudioBuffer use it): the
// test binary's malloc family wraps glibc's own entry points.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    countAllocation();
    return __libc_realloc (p, size);
}

void* aligned_alloc (std::size_t align, std::size_t size)
{
    countAllocation();
    return __libc_memalign (align, size);
}

int posix_memalign (void** out, std::size_t align, std::size_t size)
{
    countAllocation();
    *out = __libc_memalign (align, size);
    return *out != nullptr || size == 0 ? 0 : ENOMEM;
}

void free (void* p)
{
    if (p != nullptr)
        countAllocation();

    __libc_free (p);
}
}

namespace
{
void* rawAllocate (std::size_t size) noexcept { return malloc (size); }
void* rawAllocateAligned (std::size_t align, std::size_t size) noexcept { return aligned_alloc (align, size); }
void rawFree (void* p) noexcept { free (p); }
} // namespace
#endif

namespace
{
void* allocate (std::size_t size)
{
    if (void* p = rawAllocate (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = (size + align - 1) / align * align;

    if (void* p = rawAllocateAligned (align, rounded == 0 ? align : rounded))
        return p;

    throw std::bad_alloc();
}

void deallocate (void* p) noexcept
{
    rawFree (p);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { deallocate (p); }
void operator delete[] (void* p) noexcept { deallocate (p); }
void operator delete (void* p, std::size_t) noexcept { deallocate (p); }
void operator delete[] (void* p, std::size_t) noexcept { deallocate (p); }
void operator delete (void* p, std::align_val_t) noexcept { deallocate (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { deallocate (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { deallocate (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { deallocate (p); }

#if ! TESSALOOM_TEST_TSAN
namespace
{
using MutexLock = int (*) (pthread_mutex_t*);
std::atomic<MutexLock> realMutexLock { nullptr };
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    auto real = realMutexLock.load (std::memory_order_acquire);

    if (real == nullptr)
    {
        real = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        realMutexLock.store (real, std::memory_order_release);
    }

    if (guarded)
        ++lockCount;

    return real (mutex);
}
#endif

RealtimeGuard::RealtimeGuard() noexcept
{
    allocationCount = 0;
    lockCount = 0;
    guarded = true;
}

RealtimeGuard::~RealtimeGuard()
{
    guarded = false;
}

int RealtimeGuard::allocations() const noexcept { return allocationCount; }
int RealtimeGuard::locks() const noexcept { return lockCount; }

bool RealtimeGuard::countsCAllocation() noexcept
{
#if TESSALOOM_TEST_SANITIZED
    return false;
#else
    return true;
#endif
}

bool RealtimeGuard::countsLocks() noexcept
{
#if TESSALOOM_TEST_TSAN
    return false;
#else
    return true;
#endif
}

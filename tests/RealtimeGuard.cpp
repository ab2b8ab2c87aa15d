#include "RealtimeGuard.h"

#include <atomic>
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

namespace
{
thread_local bool guarded = false;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;

void* allocate (std::size_t size)
{
    if (guarded)
        ++allocationCount;

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (guarded)
        ++allocationCount;

    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = (size + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;

    throw std::bad_alloc();
}

void deallocate (void* p) noexcept
{
    if (guarded && p != nullptr)
        ++allocationCount;

    std::free (p);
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

bool RealtimeGuard::countsLocks() noexcept
{
#if TESSALOOM_TEST_TSAN
    return false;
#else
    return true;
#endif
}

/*
 * Counts heap calls and possibly blocking calls made by a thread while a RealtimeGuard is alive on
 * it, so a test can check that code meant for the audio thread makes none. The program's own
 * definitions of operator new and delete, the malloc family and the waiting functions stand in for
 * the library's, add to a thread-local count and pass the call on. Sanitizer builds leave out some
 * of these replacements, which countsCAllocation and countsLocks report.
 */
#include "RealtimeGuard.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include <cstdarg>

#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>

#if defined(__SANITIZE_THREAD__)
    #define TESSALOOM_TEST_TSAN 1
#elif defined(__has_feature)
    #if __has_feature(thread_sanitizer)
        #define TESSALOOM_TEST_TSAN 1
    #endif
#endif

#if TESSALOOM_TEST_TSAN || defined(__SANITIZE_ADDRESS__)
    // Either sanitizer rules out replacing malloc, but only the thread sanitizer also turns off
    // the lock wrappers further down.
    #define TESSALOOM_TEST_SANITIZED 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define TESSALOOM_TEST_SANITIZED 1
    #endif
#endif

namespace
{
// All three are per thread, so work on other threads during a guarded section does not show up in
// the counts.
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
// Freeing counts as well, so a new and its delete add two. A null pointer is not counted, as
// freeing it does nothing.
void rawFree (void* p) noexcept { if (p != nullptr) countAllocation(); std::free (p); }
} // namespace
#else
// C allocation is counted too (JUCE's HeapBlock and AudioBuffer use it): the
// test binary's malloc family wraps glibc's own entry points.
extern "C"
{
// glibc's internal names for its allocator. Calling malloc from the wrappers below would only lead
// back into them.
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
    // A null result for size 0 is reported as success, since there an empty allocation may be
    // null.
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
// These go through the wrappers above, which do the counting; counting here too would record each
// operator new twice.
void* rawAllocate (std::size_t size) noexcept { return malloc (size); }
void* rawAllocateAligned (std::size_t align, std::size_t size) noexcept { return aligned_alloc (align, size); }
void rawFree (void* p) noexcept { free (p); }
} // namespace
#endif

namespace
{
void* allocate (std::size_t size)
{
    // operator new must return a non-null pointer even for size 0, while malloc (0) may return
    // null, so at least one byte is requested.
    if (void* p = rawAllocate (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// aligned_alloc expects a size that is a multiple of the alignment, so the size is rounded up: 100
// bytes at alignment 64 become 163 / 64 * 64 = 128. Size 0 stays 0 after rounding and is raised to
// one full alignment.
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
// The nothrow forms share the throwing path and turn its exception into null, so they are counted
// in the same way.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { deallocate (p); }
void operator delete[] (void* p) noexcept { deallocate (p); }
void operator delete (void* p, std::size_t) noexcept { deallocate (p); }
void operator delete[] (void* p, std::size_t) noexcept { deallocate (p); }
// Aligned memory needs no release path of its own, because free accepts what aligned_alloc
// returned.
void operator delete (void* p, std::align_val_t) noexcept { deallocate (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { deallocate (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { deallocate (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { deallocate (p); }

#if ! TESSALOOM_TEST_TSAN
// Every call that can block or give the processor away is counted as a lock: mutexes (even
// tried), reader-writer locks, condition variables, semaphores, raw futex waits, sleeps and
// yields. Each wraps the C library's own entry point, found once.
namespace
{
// dlsym gives the default version, the one the program's own calls were linked to.
template <typename Function>
Function realFunction (std::atomic<Function>& cache, const char* name) noexcept
{
    // Threads that meet here on first use may each do the lookup, but they find and store the same
    // address.
    auto real = cache.load (std::memory_order_acquire);

    if (real == nullptr)
    {
        // RTLD_NEXT searches only the objects after this one. A default search could find the
        // wrapper itself, which would then call itself forever.
        real = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        cache.store (real, std::memory_order_release);
    }

    return real;
}

void countLock() noexcept
{
    if (guarded)
        ++lockCount;
}
} // namespace

    // Defines a replacement with the library's exact name and signature. The cached pointer is
    // constant-initialised, so reaching it needs no initialisation guard, which could itself take
    // a lock.
    #define TESSALOOM_COUNTED_WAIT(result, name, parameters, arguments)          \
        extern "C" result name parameters                                         \
        {                                                                         \
            using Function = result (*) parameters;                               \
            static std::atomic<Function> real { nullptr };                        \
            countLock();                                                          \
            return realFunction (real, #name) arguments;                          \
        }

// This line, for instance, yields a pthread_mutex_lock that counts, looks up "pthread_mutex_lock"
// and calls it with (m). The count goes up before the call, so a failed try or a timeout counts
// too.
TESSALOOM_COUNTED_WAIT (int, pthread_mutex_lock, (pthread_mutex_t * m), (m))
TESSALOOM_COUNTED_WAIT (int, pthread_mutex_trylock, (pthread_mutex_t * m), (m))
TESSALOOM_COUNTED_WAIT (int, pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t))
TESSALOOM_COUNTED_WAIT (int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
TESSALOOM_COUNTED_WAIT (int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
TESSALOOM_COUNTED_WAIT (int, pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), (l))
TESSALOOM_COUNTED_WAIT (int, pthread_rwlock_trywrlock, (pthread_rwlock_t * l), (l))
TESSALOOM_COUNTED_WAIT (int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
TESSALOOM_COUNTED_WAIT (int, pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t), (c, m, t))
TESSALOOM_COUNTED_WAIT (int, pthread_cond_clockwait, (pthread_cond_t * c, pthread_mutex_t* m, clockid_t k, const timespec* t), (c, m, k, t))
TESSALOOM_COUNTED_WAIT (int, sem_wait, (sem_t * s), (s))
TESSALOOM_COUNTED_WAIT (int, sem_trywait, (sem_t * s), (s))
TESSALOOM_COUNTED_WAIT (int, sem_timedwait, (sem_t * s, const timespec* t), (s, t))
TESSALOOM_COUNTED_WAIT (int, nanosleep, (const timespec* t, timespec* left), (t, left))
TESSALOOM_COUNTED_WAIT (int, clock_nanosleep, (clockid_t k, int flags, const timespec* t, timespec* left), (k, flags, t, left))
TESSALOOM_COUNTED_WAIT (int, sched_yield, (), ())

    #undef TESSALOOM_COUNTED_WAIT

// Waits on a futex made without the C library's locks (an atomic's wait, a hand-made
// semaphore) go through syscall(); its other uses are passed on uncounted.
extern "C" long syscall (long number, ...)
{
    using Syscall = long (*) (long, ...);
    static std::atomic<Syscall> real { nullptr };

    va_list list;
    va_start (list, number);
    // Six is the most arguments a Linux system call takes. All six are read and passed on,
    // whatever the call number.
    long arguments[6];
    for (auto& argument : arguments)
        argument = va_arg (list, long);
    va_end (list);

    // The mask strips flags such as the private one from the operation: a private wait, 128,
    // becomes 0 and is counted, while a private wake, 129, becomes 1, FUTEX_WAKE, and is not.
    // Every futex operation other than that wake counts.
    if (number == SYS_futex && (arguments[1] & FUTEX_CMD_MASK) != FUTEX_WAKE)
        countLock();

    return realFunction (real, "syscall") (number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
}
#endif

// Starts from zero and switches counting on last. The state belongs to the thread and not to the
// object, so use one guard at a time per thread: a nested one would clear the outer counts and end
// its counting early.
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

// Reads the calling thread's count, so ask on the thread that made the guard. The allocation
// figure includes frees.
int RealtimeGuard::allocations() const noexcept { return allocationCount; }
int RealtimeGuard::locks() const noexcept { return lockCount; }

// When false, only operator new and delete are counted, so a zero says nothing about direct malloc
// calls.
bool RealtimeGuard::countsCAllocation() noexcept
{
#if TESSALOOM_TEST_SANITIZED
    return false;
#else
    return true;
#endif
}

// When false, locks() stays 0 whatever the code does, so a test should ask here before relying on
// that zero.
bool RealtimeGuard::countsLocks() noexcept
{
#if TESSALOOM_TEST_TSAN
    return false;
#else
    return true;
#endif
}

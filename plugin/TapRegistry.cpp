/*
 * Hands out the shared slots through which taps and analyzers in one process meet. claim and
 * release change ownership under one mutex, while readers take no part in it: they check the
 * slot's atomics and judge its time stamps against nowMs. A slot's active flag is what publishes
 * it, so claim fills in the other fields first. Names have a lock of their own in each slot.
 */
#include "plugin/TapRegistry.h"

#include <cmath>

TapRegistry& TapRegistry::instance()
{
    // Lives in the module's own memory and dies at module unload, after the
    // last instance: only instances of this module in this process meet here.
    static TapRegistry registry;
    return registry;
}

TapRegistry::TapRegistry() = default;
TapRegistry::~TapRegistry() = default;

// Inactive slots do not count, so a released uid can be claimed again. claim calls this with the
// mutex held, which keeps the answer true until the slot is taken.
bool TapRegistry::uidIsTaken (uint64_t uid) const noexcept
{
    for (const auto& entry : slots)
        if (entry.active.load (std::memory_order_acquire) && entry.ownerUid.load (std::memory_order_acquire) == uid)
            return true;

    return false;
}

int TapRegistry::claim (uint64_t& uid)
{
    const std::lock_guard<std::mutex> guard (lock);

    // Two instances restored from the same saved state ask for the same uid; the first keeps it
    // and the second gets a random one.
    if (uid == 0 || uidIsTaken (uid))
    {
        auto& random = juce::Random::getSystemRandom();

        do
            uid = static_cast<uint64_t> (random.nextInt64());
        while (uid == 0 || uidIsTaken (uid));
    }

    for (int index = 0; index < kNumSlots; ++index)
    {
        auto& entry = slot (index);

        if (entry.active.load (std::memory_order_acquire))
            continue;

        auto& ring = rings[static_cast<size_t> (index)];

        // A ring is made at the slot's first claim and kept after release, so a reader still
        // holding its pointer does not lose the memory.
        if (ring == nullptr)
            ring = std::make_unique<TapRingBuffer>();

        // A reused ring goes on counting. If the last owner left it at 48000, the new owner's
        // audio starts at frame 48000 and everything before belongs to the old one.
        entry.firstFrame.store (ring->getWriteCount(), std::memory_order_relaxed);
        entry.ring.store (ring.get(), std::memory_order_release);
        entry.ownerUid.store (uid, std::memory_order_release);
        entry.trimDb.store (0.0f, std::memory_order_relaxed);
        // Clears a trim request meant for the previous owner.
        entry.pendingTrim.store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
        entry.meterLevel.store (0.0f, std::memory_order_relaxed);
        entry.skip.store (false, std::memory_order_relaxed);
        // The heartbeat starts 10 s old so a slot is not live before its first block, and the
        // last read a second old so that a new owner is not shown linked by its predecessor's analyzer.
        const auto now = nowMs();
        entry.heartbeatMs.store (now - kClaimHeartbeatAgeMs, std::memory_order_relaxed);
        entry.lastReadMs.store (now - kLinkedMs, std::memory_order_relaxed);
        // Stored last, with release order: a reader that sees active as true through an acquire
        // load also sees the fields set above.
        entry.active.store (true, std::memory_order_release);
        return index;
    }

    return -1;
}

void TapRegistry::release (int index)
{
    // The casts fold both bounds into one test: -1 turns into 4294967295, which is not below 32.
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (kNumSlots))
        return;

    const std::lock_guard<std::mutex> guard (lock);
    auto& entry = slot (index);
    entry.active.store (false, std::memory_order_release);
    entry.ownerUid.store (0, std::memory_order_release);
}

void TapRegistry::setName (int index, const juce::String& name)
{
    auto& entry = slot (index);
    // A string cannot be swapped atomically, so writer and reader share this lock; getName makes
    // its copy before letting go.
    const juce::SpinLock::ScopedLockType guard (entry.nameLock);
    entry.name = name;
}

juce::String TapRegistry::getName (int index) const
{
    auto& entry = slot (index);
    const juce::SpinLock::ScopedLockType guard (entry.nameLock);
    return entry.name;
}

// The unsigned difference survives the wrap of the millisecond counter: a heartbeat at 4294967200
// judged at 100 is 196 ms old, hence live.
bool TapRegistry::isLive (int index, uint32_t nowMs) const noexcept
{
    const auto& entry = slot (index);
    return entry.active.load (std::memory_order_acquire)
        && entry.ring.load (std::memory_order_acquire) != nullptr
        && nowMs - entry.heartbeatMs.load (std::memory_order_relaxed) < kLiveMs
        && ! entry.skip.load (std::memory_order_relaxed);
}

uint32_t TapRegistry::systemClock() noexcept
{
    return juce::Time::getMillisecondCounter();
}

TapRegistry::ScopedClock::ScopedClock (TapRegistry& registryToClock, Clock clockToUse) noexcept
    : registry (registryToClock), previous (registryToClock.clock.exchange (clockToUse, std::memory_order_acq_rel))
{
}

// Puts back the clock found at construction, not the system's, so nested scopes must end in
// reverse order.
TapRegistry::ScopedClock::~ScopedClock()
{
    registry.clock.store (previous, std::memory_order_release);
}

bool TapRegistry::wasReadRecently (int index, uint32_t nowMs) const noexcept
{
    // The limit itself is excluded: the stamp claim sets is exactly 1000 ms old and already counts
    // as not read.
    return nowMs - slot (index).lastReadMs.load (std::memory_order_relaxed) < kLinkedMs;
}

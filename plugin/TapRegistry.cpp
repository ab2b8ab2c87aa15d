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

bool TapRegistry::uidIsTaken (uint64_t uid) const noexcept
{
    for (const auto& s : slots)
        if (s.active.load (std::memory_order_acquire) && s.ownerUid.load (std::memory_order_acquire) == uid)
            return true;

    return false;
}

int TapRegistry::claim (uint64_t& uid)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (uid == 0 || uidIsTaken (uid))
    {
        auto& random = juce::Random::getSystemRandom();

        do
            uid = static_cast<uint64_t> (random.nextInt64());
        while (uid == 0 || uidIsTaken (uid));
    }

    for (int index = 0; index < kNumSlots; ++index)
    {
        auto& s = slot (index);

        if (s.active.load (std::memory_order_acquire))
            continue;

        auto& ring = rings[static_cast<size_t> (index)];

        if (ring == nullptr)
            ring = std::make_unique<TapRingBuffer>();

        s.firstFrame.store (ring->getWriteCount(), std::memory_order_relaxed);
        s.ring.store (ring.get(), std::memory_order_release);
        s.ownerUid.store (uid, std::memory_order_release);
        s.trimDb.store (0.0f, std::memory_order_relaxed);
        s.pendingTrim.store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
        s.meterLevel.store (0.0f, std::memory_order_relaxed);
        s.skip.store (false, std::memory_order_relaxed);
        // The heartbeat starts 10 s old so a slot is not live before its first block, and the
        // last read a second old so that a new owner is not shown linked by its predecessor's analyzer.
        const auto now = nowMs();
        s.heartbeatMs.store (now - kClaimHeartbeatAgeMs, std::memory_order_relaxed);
        s.lastReadMs.store (now - kLinkedMs, std::memory_order_relaxed);
        s.active.store (true, std::memory_order_release);
        return index;
    }

    return -1;
}

void TapRegistry::release (int index)
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (kNumSlots))
        return;

    const std::lock_guard<std::mutex> guard (lock);
    auto& s = slot (index);
    s.active.store (false, std::memory_order_release);
    s.ownerUid.store (0, std::memory_order_release);
}

void TapRegistry::setName (int index, const juce::String& name)
{
    auto& s = slot (index);
    const juce::SpinLock::ScopedLockType guard (s.nameLock);
    s.name = name;
}

juce::String TapRegistry::getName (int index) const
{
    auto& s = slot (index);
    const juce::SpinLock::ScopedLockType guard (s.nameLock);
    return s.name;
}

bool TapRegistry::isLive (int index, uint32_t nowMs) const noexcept
{
    const auto& s = slot (index);
    return s.active.load (std::memory_order_acquire)
        && s.ring.load (std::memory_order_acquire) != nullptr
        && nowMs - s.heartbeatMs.load (std::memory_order_relaxed) < kLiveMs
        && ! s.skip.load (std::memory_order_relaxed);
}

uint32_t TapRegistry::systemClock() noexcept
{
    return juce::Time::getMillisecondCounter();
}

TapRegistry::ScopedClock::ScopedClock (TapRegistry& r, Clock c) noexcept
    : registry (r), previous (r.clock.exchange (c, std::memory_order_acq_rel))
{
}

TapRegistry::ScopedClock::~ScopedClock()
{
    registry.clock.store (previous, std::memory_order_release);
}

bool TapRegistry::wasReadRecently (int index, uint32_t nowMs) const noexcept
{
    return nowMs - slot (index).lastReadMs.load (std::memory_order_relaxed) < kLinkedMs;
}

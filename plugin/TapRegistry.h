#pragma once

#include "plugin/TapSlot.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

/**
    The meeting point of every instance loaded from this module in this
    process: 32 slots, each with its own ring buffer, claimed by taps and read
    by analyzers. Readers poll; there is no messaging between instances.
*/
class TapRegistry
{
public:
    static constexpr int kNumSlots = 32;
    static constexpr uint32_t kLiveMs = 500;
    static constexpr uint32_t kLinkedMs = 1000;
    static constexpr uint32_t kClaimHeartbeatAgeMs = 10000;

    /** [any thread] The process-wide registry, created on first use. */
    static TapRegistry& instance();

    TapRegistry();
    ~TapRegistry();

    /** [message thread] Gives a tap the lowest free slot, or -1 when all are taken.
        A uid of 0 or one that an active slot already owns is replaced by a fresh one. */
    int claim (uint64_t& uid);

    /** [message thread] Frees a slot; an index outside 0..31 is ignored. */
    void release (int index);

    /** [message thread] index must be 0..31. */
    void setName (int index, const juce::String& name);

    /** [any thread but audio] index must be 0..31. */
    juce::String getName (int index) const;

    /** [any thread] index must be 0..31. */
    TapSlot& slot (int index) noexcept { return slots[static_cast<size_t> (index)]; }
    const TapSlot& slot (int index) const noexcept { return slots[static_cast<size_t> (index)]; }

    /** [any thread] Active, with a ring, fed within the last 500 ms and not skipped. */
    bool isLive (int index, uint32_t nowMs) const noexcept;

    /** [any thread] An analysis pass read this slot within the last second. */
    bool wasReadRecently (int index, uint32_t nowMs) const noexcept;

    /** A millisecond clock that heartbeats and reads are stamped with and judged by. */
    using Clock = uint32_t (*)() noexcept;

    /** [any thread] Now on the registry's clock: the system's millisecond counter, or the
        clock of a tool or test that steps its instances by hand. */
    uint32_t nowMs() const noexcept { return clock.load (std::memory_order_acquire)(); }

    /** [message thread] A tool or test that plays its instances block by block itself sets a
        clock of its own while it does, so that a stalled machine cannot make a tap look gone
        between its block and the analyzer's hop; the system's clock is back when it ends. */
    class ScopedClock
    {
    public:
        ScopedClock (TapRegistry& registry, Clock clock) noexcept;
        ~ScopedClock();

        ScopedClock (const ScopedClock&) = delete;
        ScopedClock& operator= (const ScopedClock&) = delete;

    private:
        TapRegistry& registry;
        Clock previous;
    };

private:
    static uint32_t systemClock() noexcept;

    std::atomic<Clock> clock { &systemClock };
    bool uidIsTaken (uint64_t uid) const noexcept;

    std::array<TapSlot, kNumSlots> slots;
    std::mutex lock;
    std::array<std::unique_ptr<TapRingBuffer>, kNumSlots> rings;
};

#pragma once

#include "plugin/TapSlot.h"

#include <array>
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

private:
    bool uidIsTaken (uint64_t uid) const noexcept;

    std::array<TapSlot, kNumSlots> slots;
    std::mutex lock;
    std::array<std::unique_ptr<TapRingBuffer>, kNumSlots> rings;
};

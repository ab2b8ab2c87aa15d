#pragma once

#include "plugin/LinkGroup.h"
#include "plugin/RegistryLayout.h"
#include "plugin/SharedSegment.h"
#include "plugin/TapSlot.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

/**
    A meeting point of taps and analyzers: 32 slots, each with its own ring
    buffer, claimed by taps and read by analyzers. Readers poll; there is no
    messaging between instances.

    HOST is the registry of every instance loaded from this module in this
    process, in the process's own memory. A link group's is a segment shared
    with every process of this user on this machine, so everything read from
    its slots is outside input: bounded and checked where it is used.
*/
class TapRegistry
{
public:
    static constexpr int kNumSlots = static_cast<int> (RegistryLayout::kNumSlots);
    static constexpr uint32_t kLiveMs = 500;
    static constexpr uint32_t kLinkedMs = 1000;
    static constexpr uint32_t kClaimHeartbeatAgeMs = 10000;

    /** [any thread] This process's HOST registry, created on first use. */
    static TapRegistry& instance();

    /** [message thread] This process's view of a link group's segment, shared by every instance
        of this module that asks while one holds it; null, with the reason, when it cannot be had.
        HOST is instance()'s, never shared. */
    static std::shared_ptr<TapRegistry> forGroup (LinkGroup group, juce::String& whyNot);

    /** [message thread] A registry over the named segment, made when there is none; null, with
        the reason, when it cannot be mapped or holds another layout (left alone). */
    static std::unique_ptr<TapRegistry> openNamed (const std::string& name, juce::String& whyNot);

    /** The segment's name for a group: the layout version, the group and the user, at most 31
        bytes; TESSALOOM_LINK_SCOPE (up to six letters or digits) keeps separate set-ups apart. */
    static std::string segmentName (LinkGroup group);

    /** A registry in this process's own memory. */
    TapRegistry();
    ~TapRegistry();

    /** Its slots live in memory that other processes map. */
    bool isShared() const noexcept { return shared; }

    /** [message thread] Gives a tap the lowest free slot (or one whose owner process is gone),
        or -1 when all are taken. A uid of 0 or one that a claimed slot already owns is replaced
        by a fresh one. The slot's pages are touched here, so that its owner's audio thread
        takes no page fault. */
    int claim (uint64_t& uid);

    /** [message thread] Frees a slot, if owner is 0 or still owns it; an index outside 0..31 is ignored. */
    void release (int index, uint64_t owner = 0);

    /** [message thread] index must be 0..31. */
    void setName (int index, const juce::String& name);

    /** [any thread but audio] The slot's name, checked; false (name left alone) when no whole,
        valid name could be read. index must be 0..31. */
    bool readName (int index, juce::String& name) const;

    /** [any thread but audio] As readName, empty when it fails. */
    juce::String getName (int index) const;

    /** [any thread] index must be 0..31. */
    TapSlot& slot (int index) noexcept { return layout->slots[static_cast<size_t> (index)]; }
    const TapSlot& slot (int index) const noexcept { return layout->slots[static_cast<size_t> (index)]; }

    /** [any thread] Claimed and owned, fed within the last 500 ms and not skipped. */
    bool isLive (int index, uint32_t nowMs) const noexcept;

    /** [any thread] An analysis pass read this slot within the last second. */
    bool wasReadRecently (int index, uint32_t nowMs) const noexcept;

    /** [message thread] Frees every slot whose heartbeat is older than the liveness time and
        whose owner process is gone; returns how many. */
    int collectAbandoned();

    /** [message thread] Touches the pages of every claimed slot not touched since its claim, so
        that an analyzer's audio thread reading them (AUDITION) takes no page fault. */
    void touchClaimedSlotsForReading();

    /** A millisecond clock that heartbeats and reads are stamped with and judged by. */
    using Clock = uint32_t (*)() noexcept;

    /** [any thread] Now on the registry's clock: the machine's monotonic clock, shared by
        every process, or the clock of a tool or test that steps its instances by hand. */
    uint32_t nowMs() const noexcept { return clock.load (std::memory_order_acquire)(); }

    /** [message thread] A tool or test that plays its instances block by block itself sets a
        clock of its own while it does, so that a stalled machine cannot make a tap look gone
        between its block and the analyzer's hop; the machine's clock is back when it ends. */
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
    TapRegistry (std::unique_ptr<SharedSegment> memory, bool isShared);

    static uint32_t systemClock() noexcept;

    std::atomic<Clock> clock { &systemClock };
    bool uidIsTaken (uint64_t uid) const noexcept;
    bool isAbandoned (int index, uint32_t nowMs) const noexcept;

    std::unique_ptr<SharedSegment> memory;
    RegistryLayout* layout = nullptr;
    const bool shared;
    const uint64_t processId;
    /** Guards claims, releases and what this process has touched. */
    std::mutex lock;
    /** The claim (owner and first frame) whose pages this process last touched, per slot. */
    std::array<std::pair<uint64_t, uint64_t>, kNumSlots> touchedClaims {};
};

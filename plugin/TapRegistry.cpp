/*
 * Manages a fixed table of tap slots in one block of memory, either private to this process or a
 * named segment that the processes of a link group share. A slot belongs to the uid in ownerUid,
 * and zero means free. `lock` orders callers within one registry object; between processes the
 * compare-and-swap on ownerUid decides who gets or frees a slot. claim raises `active` last, so a
 * reader that sees it set finds the other fields ready. Millisecond stamps tell whether a slot is
 * live, recently read or abandoned.
 */
#include "plugin/TapRegistry.h"

#include "plugin/MachineClock.h"
#include "plugin/OwnerProcess.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <thread>

#if ! defined(_WIN32)
    #include <unistd.h>
#endif

namespace
{
// 200 tries of 5 ms give another process about one second to finish its header.
constexpr int kHeaderWaitTries = 200;
constexpr auto kHeaderWaitPause = std::chrono::milliseconds (5);
constexpr size_t kMaxScopeLength = 6;
} // namespace

TapRegistry& TapRegistry::instance()
{
    // Lives in the module's own memory and dies at module unload, after the
    // last instance: only instances of this module in this process meet here.
    static TapRegistry registry;
    return registry;
}

std::shared_ptr<TapRegistry> TapRegistry::forGroup (LinkGroup group, juce::String& whyNot)
{
    if (group == LinkGroup::host)
    {
        whyNot = "HOST is no group";
        return nullptr;
    }

    static std::mutex tableLock;
    // Weak pointers let a registry close with its last user, and a later call then opens it
    // afresh. A failed open leaves an empty entry, so the next call tries again.
    static std::array<std::weak_ptr<TapRegistry>, kNumLinkGroups> table;

    // Held through the open as well, so two callers cannot both open the same group. A caller may
    // therefore wait while another sits out the header wait in openNamed.
    const std::lock_guard<std::mutex> guard (tableLock);
    auto& entry = table[static_cast<size_t> (group)];

    if (auto held = entry.lock())
        return held;

    std::shared_ptr<TapRegistry> opened = openNamed (segmentName (group), whyNot);
    entry = opened;
    return opened;
}

std::unique_ptr<TapRegistry> TapRegistry::openNamed (const std::string& name, juce::String& whyNot)
{
    // A segment whose maker died before writing its header is removed and made again, once.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        auto segment = SharedSegment::openNamed (name, sizeof (RegistryLayout), whyNot);

        if (segment == nullptr)
            return nullptr;

        if (segment->isNew())
        {
            // The maker alone builds the layout, and the header is written after it. Other
            // processes wait for that header, so they do not use slots that are still being built.
            new (segment->data()) RegistryLayout;
            static_cast<RegistryLayout*> (segment->data())->writeHeader();
            return std::unique_ptr<TapRegistry> (new TapRegistry (std::move (segment), true));
        }

        const auto* layout = static_cast<const RegistryLayout*> (segment->data());

        for (int wait = 0; wait < kHeaderWaitTries && ! layout->headerIsWritten(); ++wait)
            std::this_thread::sleep_for (kHeaderWaitPause);

        if (layout->headerIsWritten())
        {
            if (layout->headerMatches())
                return std::unique_ptr<TapRegistry> (new TapRegistry (std::move (segment), true));

            whyNot = "the shared memory holds another layout";
            segment->leaveNameAlone();
            return nullptr;
        }

        // The header did not appear in time. If the segment can be removed, the loop goes round
        // once more to make a new one; otherwise some process still holds it and the open fails.
        if (! segment->removeIfUnused())
        {
            whyNot = "the shared memory was left unfinished by a process that still holds it";
            return nullptr;
        }
    }

    whyNot = "the shared memory could not be made";
    return nullptr;
}

std::string TapRegistry::segmentName (LinkGroup group)
{
    // The layout version is part of the name, so builds with different versions do not meet in one
    // segment. Outside Windows the user id keeps users apart: user 501 with scope "test1" gets a
    // name ending in "-501-test1".
    std::string name = "/tessaloom" + std::to_string (RegistryLayout::kVersion) + "-" + kLinkGroupNames[static_cast<size_t> (group)];
#if ! defined(_WIN32)
    // The Windows name lives in the logon session's own namespace already.
    name += "-" + std::to_string (geteuid());
#endif

    if (const char* scope = std::getenv ("TESSALOOM_LINK_SCOPE"); scope != nullptr)
    {
        const std::string text (scope);
        // The scope counts only when it is 1 to 6 letters or digits; anything else is ignored and
        // the plain name is used. The cast is needed because isalnum is undefined for negative
        // char values.
        const auto plain = text.size() <= kMaxScopeLength && ! text.empty()
                        && std::all_of (text.begin(), text.end(), [] (char c) { return std::isalnum (static_cast<unsigned char> (c)) != 0; });

        if (plain)
            name += "-" + text;
    }

    return name;
}

TapRegistry::TapRegistry() : TapRegistry (SharedSegment::makePrivate (sizeof (RegistryLayout)), false)
{
}

TapRegistry::TapRegistry (std::unique_ptr<SharedSegment> memoryToUse, bool isShared)
    : memory (std::move (memoryToUse)), shared (isShared), processId (currentProcessId())
{
    if (memory == nullptr)
        throw std::bad_alloc();

    // A shared segment had its layout built by its maker before openNamed got here. Building it
    // again would wipe slots that other processes are using.
    if (! shared)
        new (memory->data()) RegistryLayout;

    layout = static_cast<RegistryLayout*> (memory->data());
}

TapRegistry::~TapRegistry() = default;

bool TapRegistry::uidIsTaken (uint64_t uid) const noexcept
{
    for (const auto& entry : layout->slots)
        if (entry.ownerUid.load (std::memory_order_acquire) == uid)
            return true;

    return false;
}

// True only for a slot of another process whose heartbeat is stale and whose process is gone; the
// process is looked up last, for stale slots alone. Ages are unsigned differences, so they stay
// right when the clock wraps: a beat at 4294967290 read at 10 is 16 ms old.
bool TapRegistry::isAbandoned (int index, uint32_t nowMs) const noexcept
{
    const auto& entry = slot (index);
    const auto owner = entry.ownerProcess.load (std::memory_order_acquire);
    return owner != processId && nowMs - entry.heartbeatMs.load (std::memory_order_relaxed) >= kLiveMs && processIsGone (owner);
}

// Takes the first free or abandoned slot and returns its index, or -1 when there is none. `uid`
// may come back changed, even then.
int TapRegistry::claim (uint64_t& uid)
{
    const std::lock_guard<std::mutex> guard (lock);

    // Zero would read as a free slot, and two slots with one uid could not be told apart by their
    // owner, so either case draws a new number.
    if (uid == 0 || uidIsTaken (uid))
    {
        auto& random = juce::Random::getSystemRandom();

        do
            uid = static_cast<uint64_t> (random.nextInt64());
        while (uid == 0 || uidIsTaken (uid));
    }

    const auto now = nowMs();

    for (int index = 0; index < kNumSlots; ++index)
    {
        auto& entry = slot (index);
        // The value the swap expects: 0, or the uid of an abandoned owner. If another process
        // changed it meanwhile, the swap fails and the search moves to the next slot.
        auto owner = entry.ownerUid.load (std::memory_order_acquire);

        // Another process may claim at the same moment: the swap decides.
        if ((owner != 0 && ! isAbandoned (index, now)) || ! entry.ownerUid.compare_exchange_strong (owner, uid, std::memory_order_acq_rel))
            continue;

        // A slot taken from a vanished process may still be marked active, so the mark comes off
        // before the fields change.
        entry.active.store (0, std::memory_order_release);
        SharedSegment::touchForWriting (&entry, sizeof (TapSlot));
        entry.ownerProcess.store (processId, std::memory_order_release);
        // The ring's count is not reset, so the new owner begins wherever it stands: at a count of
        // 96000, firstFrame is 96000 and what lies before it is the predecessor's.
        entry.firstFrame.store (entry.ring.getWriteCount(), std::memory_order_relaxed);
        entry.trimDb.store (0.0f, std::memory_order_relaxed);
        // Drops a trim request meant for the former owner; NaN means no request.
        entry.pendingTrim.store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
        entry.meterLevel.store (0.0f, std::memory_order_relaxed);
        entry.skip.store (0, std::memory_order_relaxed);
        // The heartbeat starts 10 s old so a slot is not live before its first block, and the
        // last read a second old so that a new owner is not shown linked by its predecessor's analyzer.
        entry.heartbeatMs.store (now - kClaimHeartbeatAgeMs, std::memory_order_relaxed);
        entry.lastReadMs.store (now - kLinkedMs, std::memory_order_relaxed);
        // Stored last with release order, so a thread that loads 1 with acquire also sees the
        // fields written above.
        entry.active.store (1, std::memory_order_release);
        touchedClaims[static_cast<size_t> (index)] = { uid, entry.firstFrame.load (std::memory_order_relaxed) };
        return index;
    }

    return -1;
}

void TapRegistry::release (int index, uint64_t owner)
{
    // As unsigned, -1 becomes a huge number, so one comparison refuses negative and too large
    // indexes alike.
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (kNumSlots))
        return;

    const std::lock_guard<std::mutex> guard (lock);
    auto& entry = slot (index);

    // A slot taken over by another process after its owner's had been given up for gone is theirs.
    if (owner != 0 && entry.ownerUid.load (std::memory_order_acquire) != owner)
        return;

    entry.active.store (0, std::memory_order_release);

    // An owner of 0 frees the slot whoever holds it. With a uid the swap repeats the test above in
    // one step, since another process may have taken the slot in between.
    if (owner == 0)
        entry.ownerUid.store (0, std::memory_order_release);
    else
        entry.ownerUid.compare_exchange_strong (owner, 0, std::memory_order_acq_rel);
}

int TapRegistry::collectAbandoned()
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto now = nowMs();
    int freed = 0;

    for (int index = 0; index < kNumSlots; ++index)
    {
        auto& entry = slot (index);
        auto owner = entry.ownerUid.load (std::memory_order_acquire);

        if (owner == 0 || ! isAbandoned (index, now))
            continue;

        entry.active.store (0, std::memory_order_release);

        // Fails when another process has freed or claimed the slot first, so the result counts
        // only slots freed by this call.
        if (entry.ownerUid.compare_exchange_strong (owner, 0, std::memory_order_acq_rel))
            ++freed;
    }

    return freed;
}

void TapRegistry::touchClaimedSlotsForReading()
{
    // This process's own claims were touched when made.
    if (! shared)
        return;

    const std::lock_guard<std::mutex> guard (lock);

    for (int index = 0; index < kNumSlots; ++index)
    {
        const auto& entry = slot (index);

        if (entry.active.load (std::memory_order_acquire) == 0)
            continue;

        // The uid alone would not show that the same owner released the slot and claimed it again
        // later. With firstFrame beside it, a claim at another ring position counts as new and is
        // touched once more.
        const std::pair<uint64_t, uint64_t> claimSeen { entry.ownerUid.load (std::memory_order_acquire), entry.firstFrame.load (std::memory_order_relaxed) };
        auto& touched = touchedClaims[static_cast<size_t> (index)];

        if (touched != claimSeen)
        {
            SharedSegment::touchForReading (&entry, sizeof (TapSlot));
            touched = claimSeen;
        }
    }
}

void TapRegistry::setName (int index, const juce::String& name)
{
    slot (index).name.write (name);
}

bool TapRegistry::readName (int index, juce::String& name) const
{
    return slot (index).name.read (name);
}

juce::String TapRegistry::getName (int index) const
{
    juce::String name;
    readName (index, name);
    return name;
}

bool TapRegistry::isLive (int index, uint32_t nowMs) const noexcept
{
    // An age of exactly kLiveMs is no longer live, and isAbandoned starts at that same age, so for
    // one time value a slot is never both.
    const auto& entry = slot (index);
    return entry.active.load (std::memory_order_acquire) != 0
        && entry.ownerUid.load (std::memory_order_acquire) != 0
        && nowMs - entry.heartbeatMs.load (std::memory_order_relaxed) < kLiveMs
        && entry.skip.load (std::memory_order_relaxed) == 0;
}

uint32_t TapRegistry::systemClock() noexcept
{
    return machineMilliseconds();
}

// Swaps in another clock for the life of this object and keeps the former one for the destructor.
// Nested objects must end in reverse order to restore the right clock, and the registry must
// outlive them.
TapRegistry::ScopedClock::ScopedClock (TapRegistry& registryToClock, Clock clockToUse) noexcept
    : registry (registryToClock), previous (registryToClock.clock.exchange (clockToUse, std::memory_order_acq_rel))
{
}

TapRegistry::ScopedClock::~ScopedClock()
{
    registry.clock.store (previous, std::memory_order_release);
}

bool TapRegistry::wasReadRecently (int index, uint32_t nowMs) const noexcept
{
    // claim sets the stamp exactly kLinkedMs back, which this strict comparison already counts as
    // not read.
    return nowMs - slot (index).lastReadMs.load (std::memory_order_relaxed) < kLinkedMs;
}

#pragma once

#include "plugin/TapRingBuffer.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <limits>

/**
    One tap's place in the registry. Every field has one writer role at a time
    and is read by any thread without locks; only the name is guarded, by a
    spin lock that audio threads never take.
*/
struct TapSlot
{
    /** Written by claim/release: stored last on claim and cleared first on release,
        so a reader that sees it true sees a completely initialised slot. */
    std::atomic<bool> active { false };
    std::atomic<uint64_t> ownerUid { 0 };

    /** Written by the owner's audio thread each block. */
    std::atomic<uint32_t> heartbeatMs { 0 };

    /** Written by an analyzer's analysis thread. */
    std::atomic<uint32_t> lastReadMs { 0 };

    /** Written by the owner's audio thread each block. */
    std::atomic<float> sampleRate { 0.0f };
    std::atomic<float> trimDb { 0.0f };

    /** Written by an analyzer's panel (a request), exchanged with NaN by the owner's timer. */
    std::atomic<float> pendingTrim { std::numeric_limits<float>::quiet_NaN() };

    /** Written by the owner's audio thread each block. */
    std::atomic<float> meterLevel { 0.0f };

    /** Written by the owner's message thread. */
    std::atomic<int32_t> colourIndex { 0 };

    /** Written by the owner's audio thread each block. */
    std::atomic<bool> skip { false };

    std::atomic<TapRingBuffer*> ring { nullptr };

    /** Written by claim: the ring's first frame of this owner; what came before is another track's. */
    std::atomic<uint64_t> firstFrame { 0 };

    mutable juce::SpinLock nameLock;
    juce::String name;

    static_assert (std::atomic<bool>::is_always_lock_free);
    static_assert (std::atomic<uint32_t>::is_always_lock_free);
    static_assert (std::atomic<uint64_t>::is_always_lock_free);
    static_assert (std::atomic<float>::is_always_lock_free);
    static_assert (std::atomic<int32_t>::is_always_lock_free);
    static_assert (std::atomic<TapRingBuffer*>::is_always_lock_free);
};

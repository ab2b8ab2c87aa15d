#pragma once

#include "plugin/ParameterChoices.h"
#include "plugin/SlotName.h"
#include "plugin/TapRingBuffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

/**
    One tap's place in a registry. Plain data of a fixed size, so that a slot
    can live in memory that several processes map; zeroed memory is a free
    slot. Every field has one writer role at a time and is read by any thread
    without locks. Flags are whole words, not bools: memory another process
    writes may hold any byte, and every value read is checked where it is used.
*/
struct TapSlot
{
    /** Written by claim/release: stored last on claim and cleared first on release,
        so a reader that sees it set sees a completely initialised slot. */
    std::atomic<uint32_t> active;

    /** Claimed by compare-and-swap from 0 (or from an abandoned owner's uid). */
    std::atomic<uint64_t> ownerUid;

    /** The owner's process, which tells an abandoned slot from a quiet one. */
    std::atomic<uint64_t> ownerProcess;

    /** Written by the owner's audio thread each block, on the machine's clock. */
    std::atomic<uint32_t> heartbeatMs;

    /** Written by an analyzer's analysis thread. */
    std::atomic<uint32_t> lastReadMs;

    /** Written by the owner's audio thread each block. */
    std::atomic<float> sampleRate;
    std::atomic<float> trimDb;

    /** Written by an analyzer's panel (a request), exchanged with NaN by the owner's timer. */
    std::atomic<float> pendingTrim;

    /** Written by the owner's audio thread each block. */
    std::atomic<float> meterLevel;

    /** Written by the owner's message thread. */
    std::atomic<int32_t> colourIndex;

    /** Written by the owner's audio thread each block: non-zero while its ANALYSIS is at SKIP. */
    std::atomic<uint32_t> skip;

    /** Written by claim: the ring's first frame of this owner; what came before is another track's. */
    std::atomic<uint64_t> firstFrame;

    /** Written by the owner's message thread. */
    SlotName name;

    /** Written by the owner's audio thread each block. */
    TapRingBuffer ring;

    /** [any thread] The trim as a reader may trust it: within the trim's range, 0 dB when no number. */
    float trimDbRead() const noexcept
    {
        const auto db = trimDb.load (std::memory_order_relaxed);
        return std::isfinite (db) ? std::clamp (db, kTrimMinDb, kTrimMaxDb) : 0.0f;
    }

    /** [any thread] trimDbRead as a gain. */
    float trimGainRead() const noexcept { return std::pow (10.0f, trimDbRead() * 0.05f); }

    static_assert (std::atomic<uint32_t>::is_always_lock_free);
    static_assert (std::atomic<uint64_t>::is_always_lock_free);
    static_assert (std::atomic<float>::is_always_lock_free);
    static_assert (std::atomic<int32_t>::is_always_lock_free);
};

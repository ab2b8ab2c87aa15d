#pragma once

#include "plugin/TapSlot.h"

#include <array>
#include <atomic>
#include <cstdint>

/**
    The registry as it lies in memory: a header, then the slots, at fixed
    offsets. In a link group's shared segment every process of the group maps
    it; the header says what layout it is, so that a build of another layout
    leaves it alone.
*/
struct RegistryLayout
{
    static constexpr uint64_t kMagic = 0x314b4e4c4c535401ull;  // "\x01TSLLNK1"
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kNumSlots = 32;

    struct Header
    {
        /** Stored last by the segment's maker: the rest of the header is written. */
        std::atomic<uint64_t> magic;
        std::atomic<uint32_t> version;
        std::atomic<uint32_t> slotCount;
        std::atomic<uint64_t> totalBytes;
        std::atomic<uint32_t> ringFrames;
    };

    Header header;
    alignas (64) std::array<TapSlot, kNumSlots> slots;

    /** [message thread] Writes the header of a segment just made. */
    void writeHeader() noexcept
    {
        header.version.store (kVersion);
        header.slotCount.store (kNumSlots);
        header.totalBytes.store (sizeof (RegistryLayout));
        header.ringFrames.store (TapRingBuffer::kRingCapacity);
        header.magic.store (kMagic, std::memory_order_release);
    }

    /** [message thread] The header is complete and describes this layout. */
    bool headerIsWritten() const noexcept { return header.magic.load (std::memory_order_acquire) == kMagic; }

    bool headerMatches() const noexcept
    {
        return headerIsWritten() && header.version.load() == kVersion && header.slotCount.load() == kNumSlots
            && header.totalBytes.load() == sizeof (RegistryLayout) && header.ringFrames.load() == static_cast<uint32_t> (TapRingBuffer::kRingCapacity);
    }
};

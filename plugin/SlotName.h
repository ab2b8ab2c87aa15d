#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

/**
    A tap's name as UTF-8 in a fixed block, handed over whole by a sequence
    count: plain data, so that it can live in memory other processes map. A
    writer makes the count odd with a compare-and-swap, stores, and makes it
    even again; a reader keeps a copy that met no write. What a reader gets
    is checked as outside input: its length, its encoding, one line.

    [writers: message threads; readers: any thread but audio]
*/
struct SlotName
{
    static constexpr size_t kMaxBytes = 128;
    /** A name read is cut to the length the panel lets a user type. */
    static constexpr int kMaxCharacters = 24;

    /** Stores the name, cut at a character boundary to fit. */
    void write (const juce::String& name) noexcept;

    /** The name, or false when writes kept meeting the read or what was read is no name
        (too long, not UTF-8); name is then left as it was. */
    bool read (juce::String& name) const;

    std::atomic<uint32_t> sequence;
    std::atomic<uint32_t> length;
    std::array<std::atomic<uint64_t>, kMaxBytes / 8> words;

    static_assert (std::atomic<uint32_t>::is_always_lock_free);
    static_assert (std::atomic<uint64_t>::is_always_lock_free);
};

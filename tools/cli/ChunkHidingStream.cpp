/*
 * Reads the file, then patches the hidden chunks' ids in the caller's buffer.
 */
#include "tools/cli/ChunkHidingStream.h"

#include <algorithm>

namespace tsl::cli
{

ChunkHidingStream::ChunkHidingStream (const juce::File& file) : source (file) {}

int ChunkHidingStream::read (void* destination, int maxBytes)
{
    const auto start = source.getPosition();
    const auto got = source.read (destination, maxBytes);
    auto* bytes = static_cast<char*> (destination);

    // A read may begin or end inside an id, so only the overlap is patched: one from chunk + 2
    // gets "ip".
    for (const auto chunk : hiddenChunks)
        for (juce::int64 i = std::max (chunk, start); i < std::min<juce::int64> (chunk + 4, start + got); ++i)
            bytes[i - start] = "skip"[i - chunk];

    return got;
}

} // namespace tsl::cli

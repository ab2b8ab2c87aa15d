#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tsl::cli
{

/** A file as JUCE's readers should see it: each chunk hidden reads as a 'skip' chunk of the
    same size, which every reader passes over; every other byte reads as in the file. For the
    metadata chunks whose parsers damaged files mislead, which the analysis never needs. */
class ChunkHidingStream : public juce::InputStream
{
public:
    explicit ChunkHidingStream (const juce::File& file);

    /** Hides the chunk whose 4-byte id begins at idOffset. */
    void hideChunkAt (juce::int64 idOffset) { hiddenChunks.push_back (idOffset); }

    bool failedToOpen() const { return source.failedToOpen(); }
    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return source.isExhausted(); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 position) override { return source.setPosition (position); }
    int read (void* destination, int maxBytes) override;

protected:
    juce::FileInputStream source;

private:
    std::vector<juce::int64> hiddenChunks;  // where each hidden chunk's id begins
};

} // namespace tsl::cli

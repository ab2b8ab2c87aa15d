#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tsl::cli
{

/** A FLAC frame's header: where its samples start in the stream and how many it holds. */
struct FlacFrameHeader
{
    juce::int64 firstSample = 0;
    int blockSize = 0;
    /** The header's length, its CRC-8 included. */
    int bytes = 0;
    int channels = 0;
    /** The sample size the frame gives, or 0 where it takes STREAMINFO's. */
    int bitsPerSample = 0;
};

/** The header of a frame that starts at frame, if a header whose CRC-8 holds starts there and
    ends before end. fixedBlockSize (STREAMINFO's) turns a frame number into a sample number. */
std::optional<FlacFrameHeader> readFlacFrameHeader (const juce::uint8* frame, const juce::uint8* end, int fixedBlockSize);

/** FLAC's CRC-16 of bytes: 0 over a whole frame, its own checksum included. */
juce::uint16 flacCrc16 (const juce::uint8* data, size_t size, juce::uint16 crc = 0) noexcept;

/** What walking every frame of a FLAC file found. Each frame carries a checksum (a frame that
    fails it is decoded as silence) and the number of its first sample (a gap is audio lost). */
struct FlacDamage
{
    juce::int64 samples = 0;        // held in frames, whole or not
    int frames = 0;
    int failedFrames = 0;
    juce::int64 failedSamples = 0;
    juce::int64 missingSamples = 0;
    juce::int64 firstDamagedSample = -1;
    /** What makes the file unfit for JUCE's reader, which would read past its buffers: a
        FLAC stream that does not begin the file (after an ID3v2 tag), a
        second STREAMINFO block, a block of the invalid type or one that runs past the end, a
        frame whose channels or sample size are not the stream's. Empty when nothing does. */
    juce::String fault;

    bool any() const noexcept { return failedFrames > 0 || missingSamples > 0; }
};

/** Walks the frames of a file JUCE's FLAC reader reads. */
FlacDamage findFlacDamage (const juce::File& file);

} // namespace tsl::cli

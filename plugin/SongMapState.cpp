/*
 * Turns a song map into a compact byte block and back. Writing puts the fields one after another
 * into a packed stream and then compresses it with gzip. Reading unpacks into a buffer bounded by
 * the largest possible map, checks lengths, ranges and order on the way, and builds a map of its
 * own that replaces the caller's as the last step. The two functions must agree on the order and
 * width of each field, so a change to one needs the same change in the other and in the byte
 * counts they rely on.
 */
#include "plugin/SongMapState.h"

#include <cmath>

namespace
{
constexpr int kFormat = 1;
constexpr size_t kMostCompressedBytes = 16u << 20;
constexpr int32_t kLastIndex = 100'000'000;

// Two bits a grade, rounded up to whole bytes: 4 bands take (4 + 3) / 4 = 1 byte, 5 bands take 2.
size_t gradeBytes (int bandCount) noexcept
{
    return static_cast<size_t> (bandCount + 3) / 4;
}

/** The most a map of this layout takes unpacked, header included. */
size_t mostBytes (int bandCount) noexcept
{
    // Widths in stream order. The header comes to 28 bytes and a clash to 21, the same numbers the
    // reader tests for as literals, so they must change together.
    constexpr size_t header = 4 + 8 + 8 + 4 + 4, clash = 8 + 8 + 2 + 2 + 1;
    return header + static_cast<size_t> (tsl::SongMap::kMaxSteps) * (4 + 4 + gradeBytes (bandCount) + 1 + tsl::kMaxFlaggedBands * clash);
}
} // namespace

juce::MemoryBlock songMapToBytes (const tsl::SongMap& map)
{
    juce::MemoryOutputStream packed;
    packed.writeInt (kFormat);
    packed.writeDouble (map.stepSeconds);
    packed.writeDouble (map.windowSeconds);
    packed.writeInt (map.bandCount);
    packed.writeInt (static_cast<int> (map.steps().size()));

    for (const auto& step : map.steps())
    {
        packed.writeInt (step.index);
        packed.writeInt (static_cast<int> (step.recorded));

        // Four grades a byte, the first band in the lowest bits.
        for (size_t b = 0; b < gradeBytes (map.bandCount); ++b)
        {
            // Grades are capped at 3 to fit two bits: 1, 0, 3, 2 pack to 1 + 0 + 48 + 128 = 177.
            // In the last byte, places without a band stay zero, which the reader insists on.
            uint8_t byte = 0;
            for (size_t k = 0; k < 4 && 4 * b + k < static_cast<size_t> (map.bandCount); ++k)
                byte = static_cast<uint8_t> (byte | (std::min<uint8_t> (step.worstGrade[4 * b + k], 3) << (2 * k)));
            packed.writeByte (static_cast<char> (byte));
        }

        packed.writeByte (static_cast<char> (step.flaggedCount));

        for (size_t i = 0; i < step.flaggedCount; ++i)
        {
            const auto& clash = step.flagged[i];
            packed.writeInt64 (static_cast<juce::int64> (clash.masked));
            packed.writeInt64 (static_cast<juce::int64> (clash.masker));
            packed.writeShort (clash.firstBand);
            packed.writeShort (clash.lastBand);
            packed.writeByte (static_cast<char> (clash.grade));
        }
    }

    juce::MemoryOutputStream compressed;
    {
        // The inner scope ends the compressor, whose destructor flushes the rest of its output.
        // Taking the block any earlier would cut the stream short.
        juce::GZIPCompressorOutputStream zip (compressed, 6);
        zip.write (packed.getData(), packed.getDataSize());
    }
    return compressed.getMemoryBlock();
}

bool songMapFromBytes (const void* data, size_t numBytes, tsl::SongMap& map)
{
    if (data == nullptr || numBytes == 0 || numBytes > kMostCompressedBytes)
        return false;

    // Unpacked no further than the largest map can take: a damaged stream cannot inflate without end.
    juce::MemoryInputStream source (data, numBytes, false);
    juce::GZIPDecompressorInputStream unzip (source);
    juce::MemoryBlock bytes;
    // The band count is not known until the data is unpacked, so the widest layout sets the bound.
    // The one extra byte tells a map that just fits from one that is too long.
    const auto most = mostBytes (tsl::kSnapshotBands);
    bytes.setSize (most + 1);
    const auto read = unzip.read (bytes.getData(), static_cast<int> (most + 1));

    if (read <= 0 || static_cast<size_t> (read) > most || unzip.isExhausted() == false)
        return false;

    juce::MemoryInputStream in (bytes.getData(), static_cast<size_t> (read), false);
    const auto remaining = [&in] { return in.getNumBytesRemaining(); };

    // JUCE streams give zeros when read past their end, so the length is tested before each group
    // of reads.
    if (remaining() < 28 || in.readInt() != kFormat)
        return false;

    // Filled apart from `map`, so a step refused halfway through costs the caller nothing.
    tsl::SongMap loaded;
    loaded.stepSeconds = in.readDouble();
    loaded.windowSeconds = in.readDouble();
    loaded.bandCount = in.readInt();
    const auto count = in.readInt();

    // The time ranges are written as negated conditions so that NaN, which fails every comparison,
    // is refused too.
    if (! (loaded.stepSeconds >= 0.1 && loaded.stepSeconds <= 60.0) || ! (loaded.windowSeconds > 0.0 && loaded.windowSeconds <= 60.0)
        || loaded.bandCount < 1 || loaded.bandCount > tsl::kSnapshotBands || count < 0 || count > tsl::SongMap::kMaxSteps)
        return false;

    for (int s = 0; s < count; ++s)
    {
        tsl::SongStep step;

        // Index 4, recorded 4 and flagged count 1 make the 9; with 5 bands a step needs at least
        // 11 bytes.
        if (remaining() < static_cast<juce::int64> (9 + gradeBytes (loaded.bandCount)))
            return false;

        step.index = in.readInt();
        step.recorded = static_cast<uint32_t> (in.readInt());

        if (step.index < 0 || step.index > kLastIndex)
            return false;

        for (size_t b = 0; b < gradeBytes (loaded.bandCount); ++b)
        {
            const auto byte = static_cast<uint8_t> (in.readByte());

            for (size_t k = 0; k < 4; ++k)
            {
                const auto grade = static_cast<uint8_t> ((byte >> (2 * k)) & 3);

                // Bits past the last band are never written.
                if (4 * b + k >= static_cast<size_t> (loaded.bandCount))
                {
                    if (grade != 0)
                        return false;
                }
                else
                    step.worstGrade[4 * b + k] = grade;
            }
        }

        step.flaggedCount = static_cast<uint8_t> (in.readByte());

        // The count is tested before it indexes `flagged`, and all its records must be present: 3
        // clashes need 63 bytes.
        if (step.flaggedCount > tsl::kMaxFlaggedBands || remaining() < static_cast<juce::int64> (step.flaggedCount) * 21)
            return false;

        for (size_t i = 0; i < step.flaggedCount; ++i)
        {
            auto& clash = step.flagged[i];
            clash.masked = static_cast<uint64_t> (in.readInt64());
            clash.masker = static_cast<uint64_t> (in.readInt64());
            clash.firstBand = in.readShort();
            clash.lastBand = in.readShort();
            clash.grade = static_cast<uint8_t> (in.readByte());

            // The bands must satisfy 0 <= firstBand <= lastBand < bandCount, so they can index
            // this map's layout. A masker of zero is accepted, a masked of zero is not.
            if (clash.masked == 0 || clash.masked == clash.masker || clash.firstBand < 0 || clash.firstBand > clash.lastBand
                || clash.lastBand >= loaded.bandCount || clash.grade < 1 || clash.grade > 3)
                return false;
        }

        // In song order, each index once.
        if (! loaded.append (step))
            return false;
    }

    // Bytes left over mean the step count and the content disagree.
    if (remaining() != 0)
        return false;

    map = std::move (loaded);
    return true;
}

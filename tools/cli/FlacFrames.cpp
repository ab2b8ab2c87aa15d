#include "tools/cli/FlacFrames.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tsl::cli
{
namespace
{
juce::uint8 crc8 (const juce::uint8* data, size_t size) noexcept
{
    juce::uint8 crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<juce::uint8> ((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

const std::array<juce::uint16, 256> crc16Table = []
{
    std::array<juce::uint16, 256> table {};
    for (int byte = 0; byte < 256; ++byte)
    {
        auto crc = static_cast<juce::uint16> (byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<juce::uint16> ((crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1);
        table[static_cast<size_t> (byte)] = crc;
    }
    return table;
}();

juce::uint16 crc16Step (juce::uint16 crc, juce::uint8 byte) noexcept
{
    return static_cast<juce::uint16> ((crc << 8) ^ crc16Table[static_cast<size_t> ((crc >> 8) ^ byte)]);
}

bool mayStartFrame (const juce::uint8* at, bool variable) noexcept
{
    return at[0] == 0xff && at[1] == (variable ? 0xf9 : 0xf8);
}
} // namespace

juce::uint16 flacCrc16 (const juce::uint8* data, size_t size, juce::uint16 crc) noexcept
{
    for (size_t i = 0; i < size; ++i)
        crc = crc16Step (crc, data[i]);
    return crc;
}

std::optional<FlacFrameHeader> readFlacFrameHeader (const juce::uint8* frame, const juce::uint8* end, int fixedBlockSize)
{
    const auto available = end - frame;
    if (available < 6 || frame[0] != 0xff || (frame[1] & 0xfe) != 0xf8 || (frame[3] & 1) != 0)
        return {};

    const auto blockCode = frame[2] >> 4, rateCode = frame[2] & 15, channelCode = frame[3] >> 4;
    if (blockCode == 0 || rateCode == 15 || channelCode > 10)
        return {};

    // The frame's (fixed block size) or first sample's (variable) number, UTF-8 coded.
    auto at = frame + 4;
    juce::int64 number = *at;
    int leadingOnes = 0;
    for (int mask = 0x80; (number & mask) != 0 && mask > 1; mask >>= 1)
        ++leadingOnes;
    const auto more = leadingOnes == 0 ? 0 : leadingOnes - 1;
    if (leadingOnes == 1 || available < 6 + more)
        return {};
    number &= 0x7f >> leadingOnes;
    for (int i = 0; i < more; ++i)
    {
        const auto next = *++at;
        if ((next & 0xc0) != 0x80)
            return {};
        number = (number << 6) | (next & 0x3f);
    }
    ++at;

    int blockSize = blockCode == 1 ? 192 : blockCode <= 5 ? 576 << (blockCode - 2) : blockCode >= 8 ? 256 << (blockCode - 8) : 0;
    const auto extraBlockBytes = blockCode == 6 ? 1 : blockCode == 7 ? 2 : 0;
    const auto extraRateBytes = rateCode == 12 ? 1 : rateCode == 13 || rateCode == 14 ? 2 : 0;
    if (end - at < extraBlockBytes + extraRateBytes + 1)
        return {};
    if (extraBlockBytes > 0)
        blockSize = 1 + (extraBlockBytes == 1 ? at[0] : (at[0] << 8 | at[1]));
    at += extraBlockBytes + extraRateBytes;

    if (crc8 (frame, static_cast<size_t> (at - frame)) != *at)
        return {};

    const bool variable = (frame[1] & 1) != 0;
    // Codes 8 to 10 are two channels coded as left or right and their difference, or mid and side.
    const int channels = channelCode < 8 ? channelCode + 1 : 2;
    constexpr int sampleSizes[] { 0, 8, 12, 0, 16, 20, 24, 32 };
    return FlacFrameHeader { variable ? number : number * fixedBlockSize, blockSize, static_cast<int> (at + 1 - frame), channels,
                             sampleSizes[(frame[3] >> 1) & 7] };
}

FlacDamage findFlacDamage (const juce::File& file)
{
    FlacDamage damage;
    const juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
    const auto* data = static_cast<const juce::uint8*> (mapped.getData());
    const auto size = mapped.getSize();

    if (data == nullptr)
        return damage;

    // An ID3v2 tag may come first: ten bytes of header, a size in 7-bit bytes, a footer of ten more.
    size_t start = 0;
    if (size >= 10 && std::memcmp (data, "ID3", 3) == 0)
        start = 10 + ((data[6] & 0x7fu) << 21 | (data[7] & 0x7fu) << 14 | (data[8] & 0x7fu) << 7 | (data[9] & 0x7fu)) + ((data[5] & 0x10) != 0 ? 10 : 0);

    // The decoder looks for a stream anywhere (inside an Ogg file, say) and takes what it finds
    // there for the whole file; this program reads a FLAC file that begins as one.
    if (start + 8 > size || std::memcmp (data + start, "fLaC", 4) != 0)
    {
        damage.fault = "it does not begin as a FLAC file does";
        return damage;
    }

    // The metadata blocks, STREAMINFO first and only there.
    size_t at = start + 4;
    int fixedBlockSize = 0, channels = 0, bitsPerSample = 0;

    for (bool last = false, first = true; ! last; first = false)
    {
        if (at + 4 > size)
            return damage;

        last = (data[at] & 0x80) != 0;
        const int type = data[at] & 0x7f;
        const auto length = static_cast<size_t> (data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3]);

        if (at + 4 + length > size)
            damage.fault = "a metadata block claims " + juce::String (static_cast<juce::int64> (length)) + " bytes, more than the file holds";
        else if (type == 0 && ! first)
            damage.fault = "it holds a second STREAMINFO block";
        else if (type == 127)
            damage.fault = "a metadata block is of the invalid type 127";

        if (damage.fault.isNotEmpty())
            return damage;

        if (type == 0 && length >= 34)
        {
            fixedBlockSize = data[at + 4] << 8 | data[at + 5];
            channels = ((data[at + 16] >> 1) & 7) + 1;
            bitsPerSample = (((data[at + 16] & 1) << 4) | (data[at + 17] >> 4)) + 1;
        }

        at += 4 + length;
    }

    // An ID3v1 tag may end the file.
    auto end = size;
    if (end >= at + 128 && std::memcmp (data + end - 128, "TAG", 3) == 0)
        end -= 128;

    const auto* const stop = data + end;
    juce::int64 expected = 0;
    bool variable = at + 2 <= end && data[at + 1] == 0xf9;

    const auto matchesStream = [&] (const FlacFrameHeader& h) { return h.channels == channels && (h.bitsPerSample == 0 || h.bitsPerSample == bitsPerSample); };
    const auto unlikeTheStream = [&] (const FlacFrameHeader& h) -> juce::String
    {
        if (h.channels != channels)
            return "a frame holds " + juce::String (h.channels) + (h.channels == 1 ? " channel" : " channels") + " where the stream has " + juce::String (channels);

        return "a frame holds " + juce::String (h.bitsPerSample) + "-bit samples where the stream has " + juce::String (bitsPerSample) + "-bit ones";
    };

    const auto damagedAt = [&damage] (juce::int64 sample)
    {
        if (damage.firstDamagedSample < 0)
            damage.firstDamagedSample = sample;
    };

    while (at + 2 <= end)
    {
        const auto* frame = data + at;
        const auto header = readFlacFrameHeader (frame, stop, fixedBlockSize);

        if (! header)
        {
            // Not a frame where the last one ended: what lies before the next one is lost.
            auto next = frame + 1;
            while (next + 2 <= stop && ! (mayStartFrame (next, variable) && readFlacFrameHeader (next, stop, fixedBlockSize)))
                ++next;

            if (next + 2 > stop)
                break;

            at = static_cast<size_t> (next - data);
            continue;
        }

        // A decoder hands such a frame on with fewer or more channels than the reader was told of.
        if (! matchesStream (*header))
        {
            damage.fault = unlikeTheStream (*header);
            return damage;
        }

        if (header->firstSample > expected)
        {
            damagedAt (expected);
            damage.missingSamples += header->firstSample - expected;
        }

        // The frame ends where its checksum holds; a frame that fails it ends where the next frame
        // in order begins (or any later frame, once nothing else is found).
        const auto next = header->firstSample + header->blockSize;
        // No frame is longer than its samples stored verbatim: 8 channels of up to 33 bits.
        const auto* const limit = frame + std::min<juce::int64> (stop - frame, 64 + static_cast<juce::int64> (header->blockSize) * 33);
        const auto* frameEnd = limit;
        bool whole = false;
        const juce::uint8* anyFollowing = nullptr;
        juce::uint16 crc = flacCrc16 (frame, static_cast<size_t> (header->bytes));

        for (auto* p = frame + header->bytes; p < limit; ++p)
        {
            if (p + 2 <= stop && mayStartFrame (p, variable))
            {
                // Where the checksum holds a frame follows, even one whose own header is damaged.
                if (crc == 0)
                {
                    frameEnd = p;
                    whole = true;
                    break;
                }

                if (const auto following = readFlacFrameHeader (p, stop, fixedBlockSize); following && following->firstSample > header->firstSample)
                {
                    if (following->firstSample == next)
                    {
                        frameEnd = p;
                        break;
                    }

                    if (anyFollowing == nullptr)
                        anyFollowing = p;
                }
            }

            crc = crc16Step (crc, *p);
        }

        if (frameEnd == limit)
        {
            // A last frame that fails is the file cut short or damaged at its end, which the
            // count of what the file holds already finds.
            whole = limit == stop;

            if (crc != 0 && anyFollowing != nullptr)
            {
                frameEnd = anyFollowing;
                whole = false;
            }
        }

        ++damage.frames;
        damage.samples += header->blockSize;

        if (! whole)
        {
            damagedAt (header->firstSample);
            ++damage.failedFrames;
            damage.failedSamples += header->blockSize;

            // Where a frame fails, the decoder looks for the next one in the damaged bytes, and
            // takes any header it finds there as a frame of the stream.
            for (auto* p = frame + 1; p + 2 <= frameEnd; ++p)
                if (mayStartFrame (p, variable))
                    if (const auto found = readFlacFrameHeader (p, stop, fixedBlockSize); found && ! matchesStream (*found))
                    {
                        damage.fault = unlikeTheStream (*found);
                        return damage;
                    }
        }

        expected = next;
        variable = (frame[1] & 1) != 0;
        at = static_cast<size_t> (frameEnd - data);
    }

    return damage;
}

} // namespace tsl::cli

#include "tools/cli/OggStreams.h"

#include <array>
#include <cstring>

namespace tsl::cli
{

int oggStreamsBegun (juce::InputStream& stream)
{
    constexpr int headerSize = 27;
    constexpr int beginningOfStream = 0x02;
    int begun = 0;
    juce::int64 page = 0;

    for (;;)
    {
        std::array<juce::uint8, headerSize> header {};

        if (! stream.setPosition (page) || stream.read (header.data(), headerSize) != headerSize
            || header[0] != 'O' || header[1] != 'g' || header[2] != 'g' || header[3] != 'S')
            return begun;

        if ((header[5] & beginningOfStream) != 0)
            ++begun;

        // The segment table gives the page's body, a byte a segment.
        const int segments = header[26];
        std::array<juce::uint8, 255> table {};

        if (stream.read (table.data(), segments) != segments)
            return begun;

        juce::int64 body = 0;

        for (int i = 0; i < segments; ++i)
            body += table[static_cast<size_t> (i)];

        page += headerSize + segments + body;
    }
}

namespace
{
const std::array<juce::uint32, 256> crc32Table = []
{
    std::array<juce::uint32, 256> table {};
    for (juce::uint32 byte = 0; byte < 256; ++byte)
    {
        auto crc = byte << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        table[byte] = crc;
    }
    return table;
}();

/** Ogg's CRC-32 of a page, its own checksum field read as zero. */
juce::uint32 pageCrc (const juce::uint8* page, size_t size) noexcept
{
    juce::uint32 crc = 0;
    for (size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ crc32Table[((crc >> 24) ^ (i >= 22 && i < 26 ? 0u : page[i])) & 0xffu];
    return crc;
}

juce::uint32 littleEndian32 (const juce::uint8* at) noexcept
{
    return static_cast<juce::uint32> (at[0]) | static_cast<juce::uint32> (at[1]) << 8 | static_cast<juce::uint32> (at[2]) << 16 | static_cast<juce::uint32> (at[3]) << 24;
}

bool startsPage (const juce::uint8* at, const juce::uint8* end) noexcept
{
    return end - at >= 27 && std::memcmp (at, "OggS", 4) == 0 && at[4] == 0;
}
} // namespace

OggDamage findOggDamage (const juce::File& file)
{
    OggDamage damage;
    const juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
    const auto* const data = static_cast<const juce::uint8*> (mapped.getData());
    const auto* const end = data + mapped.getSize();

    if (data == nullptr || ! startsPage (data, end))
        return damage;

    const auto serial = littleEndian32 (data + 14);
    juce::uint32 expectedSequence = 0;
    juce::int64 granule = 0;

    const auto damagedAt = [&] ()
    {
        if (damage.firstDamagedSample < 0)
            damage.firstDamagedSample = granule;
    };

    for (const auto* page = data; page < end;)
    {
        if (! startsPage (page, end))
        {
            // Not a page where the last one ended: what lies before the next one is lost.
            const auto* next = page + 1;
            while (next < end && ! startsPage (next, end))
                ++next;

            if (next < end)
                damagedAt();

            page = next;
            continue;
        }

        const int segments = page[26];
        const auto* const body = page + 27 + segments;

        // A page cut short by the end of the file is the end's damage, which the decoder finds.
        if (body > end)
            break;

        size_t bodyBytes = 0;
        for (int i = 0; i < segments; ++i)
            bodyBytes += page[27 + i];

        if (static_cast<size_t> (end - body) < bodyBytes)
            break;

        const auto pageBytes = static_cast<size_t> (body - page) + bodyBytes;

        if (pageCrc (page, pageBytes) != littleEndian32 (page + 22))
        {
            damagedAt();
            ++damage.pages;
            ++damage.failedPages;
            ++expectedSequence;
            // Its lengths may be what is damaged: the next page is looked for, not assumed.
            page += 4;
            continue;
        }

        if (littleEndian32 (page + 14) == serial)
        {
            const auto sequence = littleEndian32 (page + 18);

            if (sequence > expectedSequence)
            {
                damagedAt();
                damage.missingPages += static_cast<int> (sequence - expectedSequence);
            }

            expectedSequence = sequence + 1;
            ++damage.pages;

            if (sequence == 0 && bodyBytes >= 16 && body[0] == 1 && std::memcmp (body + 1, "vorbis", 6) == 0)
                damage.sampleRate = static_cast<double> (littleEndian32 (body + 12));

            // A page on which no packet ends has no granule position of its own (all ones).
            if (const auto position = static_cast<juce::int64> (static_cast<juce::uint64> (littleEndian32 (page + 6)) | static_cast<juce::uint64> (littleEndian32 (page + 10)) << 32);
                position >= 0)
                granule = position;
        }

        page += pageBytes;
    }

    return damage;
}

} // namespace tsl::cli

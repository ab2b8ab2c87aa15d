#include "tools/cli/OggStreams.h"

#include <array>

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

} // namespace tsl::cli

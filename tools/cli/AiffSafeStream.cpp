/*
 * Walks the chunk headers of an AIFF file once, on opening, and notes where the ids to be hidden
 * begin and the first chunk whose claimed size overruns the file. Reading then passes the file's
 * bytes through and overwrites the noted ids in the caller's buffer, so the file itself is
 * unchanged.
 */
#include "tools/cli/AiffSafeStream.h"

#include "tools/cli/WavLayout.h"

#include <algorithm>
#include <cctype>

namespace tsl::cli
{

AiffSafeStream::AiffSafeStream (const juce::File& file) : source (file)
{
    if (source.failedToOpen())
        return;

    // The chunks follow the 12-byte FORM header, each an id, a big-endian size and its data.
    const auto size = source.getTotalLength();

    for (juce::int64 at = 12; at + 8 <= size;)
    {
        char id[4] {};
        source.setPosition (at);

        if (source.read (id, 4) != 4)
            break;

        // Through uint32, a size of 0x80000000 or more stays positive; a negative one would send
        // the walk backwards.
        const auto length = static_cast<juce::int64> (static_cast<juce::uint32> (source.readIntBigEndian()));

        if (std::equal (id, id + 4, "cate"))
            hiddenChunks.push_back (at);

        // Only the audio may claim more than the file holds (cut short).
        if (! std::equal (id, id + 4, "SSND") && damageText.isEmpty() && at + 8 + length - size > kMaxChunkOverrun)
        {
            juce::String name;
            for (const auto c : id)
                if (std::isalnum (static_cast<unsigned char> (c)) != 0 && static_cast<unsigned char> (c) < 0x80)
                    name << juce::String::charToString (static_cast<juce::juce_wchar> (c));

            damageText = "is damaged: its " + (name.isEmpty() ? juce::String ("unnamed") : "\"" + name + "\"") + " chunk claims "
                       + juce::String (length) + " bytes, more than the whole file holds";
        }

        // Odd-sized data has a pad byte: a length of 5 moves on by 14.
        at += 8 + length + (length & 1);
    }

    source.setPosition (0);
}

int AiffSafeStream::read (void* destination, int maxBytes)
{
    const auto start = source.getPosition();
    const auto got = source.read (destination, maxBytes);
    auto* bytes = static_cast<char*> (destination);

    // A read may begin or end inside an id, so just the overlap is patched: for a chunk at 100, a
    // read from 102 gets "ip" as its first two bytes.
    for (const auto chunk : hiddenChunks)
        for (juce::int64 i = std::max (chunk, start); i < std::min<juce::int64> (chunk + 4, start + got); ++i)
            bytes[i - start] = "skip"[i - chunk];

    return got;
}

bool AiffSafeStream::isAiff (const juce::File& file)
{
    juce::FileInputStream head (file);
    char form[12] {};
    return head.read (form, 12) == 12 && std::equal (form, form + 4, "FORM")
        && (std::equal (form + 8, form + 12, "AIFF") || std::equal (form + 8, form + 12, "AIFC"));
}

} // namespace tsl::cli

#include "tools/cli/HeldFrames.h"

#include "tools/cli/FlacFrames.h"

#include <algorithm>

namespace tsl::cli
{

namespace
{
/** Where an AIFF file's sample frames begin (its SSND chunk's data), or -1. */
juce::int64 aiffDataOffset (juce::InputStream& stream)
{
    char form[12] {};
    if (stream.read (form, 12) != 12 || ! std::equal (form, form + 4, "FORM"))
        return -1;

    while (! stream.isExhausted())
    {
        char id[4] {};
        if (stream.read (id, 4) != 4)
            return -1;

        const auto size = static_cast<juce::int64> (static_cast<juce::uint32> (stream.readIntBigEndian()));
        const auto body = stream.getPosition();

        if (std::equal (id, id + 4, "SSND"))
            return body + 8 + static_cast<juce::uint32> (stream.readIntBigEndian());

        // Chunks are padded to an even length.
        if (! stream.setPosition (body + size + (size & 1)))
            return -1;
    }

    return -1;
}

/** A FLAC stream whose STREAMINFO says its length is unknown, so that JUCE's reader counts
    the samples it can decode instead of taking the header's word. */
class UnknownLengthFlacStream final : public juce::InputStream
{
public:
    explicit UnknownLengthFlacStream (const juce::File& file) : source (file) {}

    bool failedToOpen() const { return source.failedToOpen(); }
    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return source.isExhausted(); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 position) override { return source.setPosition (position); }

    int read (void* destination, int maxBytes) override
    {
        const auto start = source.getPosition();
        const auto got = source.read (destination, maxBytes);
        auto* bytes = static_cast<unsigned char*> (destination);

        // "fLaC", the first block's 4-byte header, then STREAMINFO: the 36-bit sample count
        // takes the low nibble of byte 21 and bytes 22 to 25.
        for (juce::int64 at = std::max<juce::int64> (start, 21); at < start + got && at <= 25; ++at)
            bytes[at - start] = at == 21 ? static_cast<unsigned char> (bytes[at - start] & 0xf0) : 0;

        return got;
    }

private:
    juce::FileInputStream source;
};

juce::int64 decodableFlacFrames (const juce::File& file, juce::AudioFormat& flac)
{
    {
        juce::FileInputStream head (file);
        char magic[4] {};
        if (head.read (magic, 4) != 4 || ! std::equal (magic, magic + 4, "fLaC"))
            return -1;
    }

    auto stream = std::make_unique<UnknownLengthFlacStream> (file);
    if (stream->failedToOpen())
        return -1;

    const std::unique_ptr<juce::AudioFormatReader> counter (flac.createReaderFor (stream.release(), true));
    return counter != nullptr ? counter->lengthInSamples : -1;
}

/** The samples up to the end of the FLAC frame whose header starts at frame, if a whole
    frame starts there and runs to the end of tail; -1 otherwise. */
juce::int64 samplesThroughFrame (const juce::uint8* frame, const juce::uint8* tailEnd, int fixedBlockSize)
{
    const auto header = readFlacFrameHeader (frame, tailEnd, fixedBlockSize);

    if (! header || flacCrc16 (frame, static_cast<size_t> (tailEnd - frame)) != 0)
        return -1;

    return header->firstSample + header->blockSize;
}

/** Whether the FLAC file's last frame ends the file and ends its stream where STREAMINFO
    says, which a file cut short or damaged at its end cannot do. */
bool flacEndsWhereItClaims (const juce::File& file)
{
    juce::FileInputStream stream (file);
    juce::uint8 head[26] {};
    if (stream.read (head, 26) != 26 || ! std::equal (head, head + 4, "fLaC"))
        return false;

    const auto fixedBlockSize = head[8] << 8 | head[9];
    const auto maxFrameBytes = head[15] << 16 | head[16] << 8 | head[17];
    const auto claimed = static_cast<juce::int64> (head[21] & 15) << 32 | static_cast<juce::int64> (head[22]) << 24 | head[23] << 16 | head[24] << 8 | head[25];

    const auto size = stream.getTotalLength();
    const auto tailBytes = std::min<juce::int64> (size - 26, std::max (maxFrameBytes, 1 << 16) + 16);
    juce::HeapBlock<juce::uint8> tail (static_cast<size_t> (tailBytes));
    stream.setPosition (size - tailBytes);
    if (stream.read (tail.get(), static_cast<int> (tailBytes)) != tailBytes)
        return false;

    for (auto at = tailBytes - 6; at >= 0; --at)
        if (const auto* frame = tail.get() + at; frame[0] == 0xff && (frame[1] & 0xfe) == 0xf8)
            if (const auto through = samplesThroughFrame (frame, tail.get() + tailBytes, fixedBlockSize); through >= 0)
                return through == claimed;

    return false;
}
} // namespace

juce::int64 framesHeld (const juce::File& file, const WavLayout& wav, const juce::AudioFormatReader& reader, juce::AudioFormatManager& formats)
{
    if (wav.isWave)
        return wav.dataOffset >= 0 && wav.frameBytes() > 0 ? wav.framesInFile (file.getSize()) : -1;

    const auto format = reader.getFormatName();

    if (format == "AIFF file")
    {
        const auto frameBytes = static_cast<juce::int64> (reader.numChannels) * (reader.bitsPerSample / 8);
        juce::FileInputStream stream (file);
        const auto offset = aiffDataOffset (stream);

        if (offset < 0 || frameBytes <= 0)
            return -1;

        return std::max<juce::int64> (0, file.getSize() - offset) / frameBytes;
    }

    // Decoding the whole stream to count it costs about a third of the analysis's time, so it is
    // done only for a file whose last frame does not end it where its header says.
    if (format == "FLAC file")
    {
        if (flacEndsWhereItClaims (file))
            return reader.lengthInSamples;

        for (int i = 0; i < formats.getNumKnownFormats(); ++i)
            if (auto* flac = formats.getKnownFormat (i); flac->getFormatName() == format)
                return decodableFlacFrames (file, *flac);
    }

    return -1;
}

} // namespace tsl::cli

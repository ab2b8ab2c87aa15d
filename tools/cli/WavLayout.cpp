/*
 * Reads a WAVE file's header chunk by chunk and judges whether its audio can be read as claimed.
 * readWavLayout fills a WavLayout without judging it, and the other functions work from that
 * record. unsupportedWavLayout turns the first problem it finds into words, makeFloat64WavReader
 * decodes 64-bit float audio, and describeUnreadable names a file from its layout or its first
 * bytes. The functions that take a stream move its position, and readWavLayout and
 * describeUnreadable do not put it back.
 */
#include "tools/cli/WavLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace tsl::cli
{

juce::int64 WavLayout::framesInFile (juce::int64 fileSize) const noexcept
{
    // A layout without channels, or with samples under 8 bits, has a frame size of 0 and would
    // divide by zero below.
    if (frameBytes() <= 0 || dataOffset < 0)
        return 0;

    // For 16-bit stereo at offset 44 in a file of 1044 bytes, a claim of 0xFFFFFFFF is bounded to
    // 1000 bytes, which makes 250 frames. The inner maximum covers a file that ends before its
    // audio should start, and the division drops a partial last frame.
    return std::min (dataBytes, std::max<juce::int64> (0, fileSize - dataOffset)) / frameBytes();
}

WavLayout readWavLayout (juce::InputStream& stream)
{
    WavLayout layout;
    stream.setPosition (0);
    char riff[4], wave[4];

    if (stream.read (riff, 4) != 4)
        return layout;

    const auto rf64 = std::equal (riff, riff + 4, "RF64");
    // Read to step over the four bytes between the two tags; the value itself is not used.
    const auto riffSize = static_cast<juce::uint32> (stream.readInt());

    if ((! rf64 && ! std::equal (riff, riff + 4, "RIFF")) || stream.read (wave, 4) != 4 || ! std::equal (wave, wave + 4, "WAVE"))
        return layout;

    juce::ignoreUnused (riffSize);
    layout.isWave = true;
    // Stays -1 until a ds64 chunk is met, so that chunk has to come before the audio for its size
    // to count.
    juce::int64 ds64DataBytes = -1;
    const auto fileSize = stream.getTotalLength();

    while (! stream.isExhausted())
    {
        char id[4];

        if (stream.read (id, 4) != 4)
            break;

        // Widened as unsigned: a size of 0xFFFFFFFF must become 4294967295, not -1, or the walk
        // would step backwards.
        const auto size = static_cast<juce::int64> (static_cast<juce::uint32> (stream.readInt()));
        // Chunks are padded to an even length and the size leaves the padding out: a 5-byte chunk
        // is followed by the next one 6 bytes on.
        auto next = stream.getPosition() + size + (size & 1);

        // Only the audio may claim more than the file holds (cut short, or streamed).
        if (! std::equal (id, id + 4, "data") && layout.overrunChunkBytes == 0 && fileSize >= 0 && next - fileSize > kMaxChunkOverrun)
        {
            // Its id's letters and digits: a damaged id may hold any bytes.
            for (const auto c : id)
                if (std::isalnum (static_cast<unsigned char> (c)) != 0 && static_cast<unsigned char> (c) < 0x80)
                    layout.overrunChunk << juce::String::charToString (static_cast<juce::juce_wchar> (c));

            // This doubles as the mark that an overrun was found, so the first such chunk is kept
            // and later ones are passed over.
            layout.overrunChunkBytes = size;
        }

        // Eight bytes back, over the id and size just read, is where the chunk's id begins.
        if (std::equal (id, id + 4, "LIST"))
            layout.listChunks.push_back (stream.getPosition() - 8);

        if (std::equal (id, id + 4, "ds64"))
        {
            // The chunk opens with two 64-bit sizes, the whole file's and then the audio's. In a
            // plain RIFF file neither takes effect.
            layout.rf64RiffBytes = rf64 ? stream.readInt64() : -1;
            ds64DataBytes = stream.readInt64();
        }
        else if (std::equal (id, id + 4, "fmt "))
        {
            layout.formatAfterData = layout.dataChunks > 0;
            layout.formatBytes = size;
            // The 16-bit fields are read as signed shorts; without the cast the tag 0xfffe would
            // be negative and miss the extensible test below.
            layout.formatTag = static_cast<juce::uint16> (stream.readShort());
            layout.channels = static_cast<juce::uint16> (stream.readShort());
            layout.sampleRate = static_cast<double> (static_cast<juce::uint32> (stream.readInt()));
            stream.readInt();    // bytes per second
            layout.blockAlign = static_cast<juce::uint16> (stream.readShort());
            // A chunk too short to hold the sample size gives none; what follows is another chunk.
            layout.bitsPerSample = size >= 16 ? static_cast<juce::uint16> (stream.readShort()) : 0;

            // WAVE_FORMAT_EXTENSIBLE: the real format is the sub-format GUID's first two bytes.
            if (layout.formatTag == 0xfffe && size >= 40)
            {
                stream.readShort();  // extension size
                stream.readShort();  // valid bits
                stream.readInt();    // channel mask
                layout.formatTag = static_cast<juce::uint16> (stream.readShort());
            }
        }
        else if (std::equal (id, id + 4, "data") && ++layout.dataChunks > 1)
        {
            // The first is the audio; a second is counted and refused.
        }
        else if (std::equal (id, id + 4, "data"))
        {
            // The condition above has already counted this chunk, so only the first data chunk
            // gets here and a later one cannot move the offset or the size.
            layout.dataOffset = stream.getPosition();
            // RF64 keeps the real size in its ds64 chunk; 0xFFFFFFFF elsewhere is a recording
            // streamed without a final size, which framesInFile bounds by the file.
            layout.dataBytes = rf64 && ds64DataBytes >= 0 ? ds64DataBytes : size;

            // The chunks after the audio are read too (JUCE's reader reads them all).
            if (layout.dataOffset + layout.dataBytes >= fileSize)
                break;

            // In an RF64 file the chunk's own 32-bit size need not be the real one, so the
            // position worked out at the top of the loop is replaced by one from the size chosen
            // here.
            next = layout.dataOffset + layout.dataBytes + (layout.dataBytes & 1);
        }

        if (! stream.setPosition (next))
            break;
    }

    return layout;
}

namespace
{
// Presents 64-bit float frames through JUCE's reader interface as 32-bit float. The stream
// position and the frame buffer are shared by all calls, so one reader must not be used from two
// threads at once.
class Float64WavReader final : public juce::AudioFormatReader
{
public:
    // The base class takes ownership of the released stream and deletes it.
    Float64WavReader (std::unique_ptr<juce::InputStream> stream, const WavLayout& layoutIn, juce::int64 frames)
        : juce::AudioFormatReader (stream.release(), "WAV file"), layout (layoutIn)
    {
        sampleRate = layout.sampleRate;
        numChannels = static_cast<unsigned int> (layout.channels);
        // This describes the samples handed out, not those in the file: callers get 32-bit floats
        // in the int buffers.
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = frames;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        // Writes silence for whatever lies past the end and lowers numSamples to what is left,
        // which may be zero or less. That is why the next test counts as success.
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples, lengthInSamples);

        if (numSamples <= 0)
            return true;

        const auto channels = layout.channels;
        frame.resize (static_cast<size_t> (channels));
        // Frame 100 of a stereo file whose audio starts at 44 lies at 44 + 100 * 16 = 1644.
        input->setPosition (layout.dataOffset + startSampleInFile * layout.frameBytes());

        for (int i = 0; i < numSamples; ++i)
        {
            // A short read fails the call; frames already converted stay in the destination.
            if (input->read (frame.data(), channels * 8) != channels * 8)
                return false;

            // A null destination is a channel the caller does not want. Destinations beyond the
            // file's channels are filled with zeros.
            for (int c = 0; c < numDestChannels; ++c)
                if (auto* dest = reinterpret_cast<float*> (destChannels[c]); dest != nullptr)
                    dest[startOffsetInDestBuffer + i] = c < channels ? static_cast<float> (juce::ByteOrder::swapIfBigEndian (frame[static_cast<size_t> (c)])) : 0.0f;
        }

        return true;
    }

private:
    WavLayout layout;
    std::vector<double> frame;
};
} // namespace

// The layout must describe 64-bit samples and at least one channel, since neither is checked here.
// The frame count should come from framesInFile when the header may claim more than the file
// holds.
std::unique_ptr<juce::AudioFormatReader> makeFloat64WavReader (std::unique_ptr<juce::InputStream> stream, const WavLayout& layout,
                                                               juce::int64 frames)
{
    return std::make_unique<Float64WavReader> (std::move (stream), layout, frames);
}

juce::String sampleRateText (double sampleRate)
{
    // The bound keeps the cast within the range of a 64-bit integer. 44100 gives "44100 Hz", while
    // 44100.5 goes on to the two-decimal form below.
    if (sampleRate == std::floor (sampleRate) && std::abs (sampleRate) < 1e15)
        return juce::String (static_cast<juce::int64> (sampleRate)) + " Hz";

    return (std::abs (sampleRate) < 1e15 ? juce::String (sampleRate, 2) : juce::String (sampleRate)) + " Hz";
}

// The first problem found is the one reported, so the order matters: overruns come before
// everything else, and the channel and sample size checks come before the arithmetic that relies
// on them.
juce::String unsupportedWavLayout (const WavLayout& layout, juce::int64 fileSize)
{
    // JUCE's reader would allocate what such a chunk claims and walk it entry by entry.
    if (layout.isWave && layout.overrunChunkBytes > 0)
        return "is damaged: its " + (layout.overrunChunk.isEmpty() ? juce::String ("unnamed") : "\"" + layout.overrunChunk + "\"") + " chunk claims "
             + juce::String (layout.overrunChunkBytes) + " bytes, more than the whole file holds";

    // A WAVE file without a data chunk also gets an empty answer here; describeUnreadable has the
    // words for it.
    if (! layout.isWave || layout.dataOffset < 0)
        return {};

    // The stored size leaves out the first 8 bytes, hence the 8 added back; -1 means no such size
    // was read.
    if (layout.rf64RiffBytes >= 0 && 8 + layout.rf64RiffBytes < layout.dataOffset)
        return "is an RF64 file whose ds64 chunk says it is " + juce::String (8 + layout.rf64RiffBytes) + " bytes long, less than the "
             + juce::String (layout.dataOffset) + " before its audio: its header is damaged";

    if (layout.formatAfterData)
        return "has its format chunk after its audio, where this program cannot read it: its chunks are out of order";

    // A file with no format chunk before this point has a size of 0 and is caught here too.
    if (layout.formatBytes < 16)
        return "has a format chunk of " + juce::String (layout.formatBytes) + " bytes, too short to give its sample size: its header is damaged";

    // JUCE's reader refuses a rate of 0, and says nothing of why.
    if (layout.sampleRate < kMinSampleRate || layout.sampleRate > kMaxSampleRate)
        return "says its sample rate is " + sampleRateText (layout.sampleRate) + ": this program reads stems from 8 kHz to 768 kHz";

    if (layout.channels == 0 || layout.channels > kMaxStemChannels)
        return "claims " + juce::String (layout.channels) + " channels: its header is damaged (a stem has 1 to "
             + juce::String (kMaxStemChannels) + ")";

    // Other encodings pass the remaining sample and frame checks. For these two, the sizes allowed
    // below and the channel check above make the frame size nonzero, so the remainder further down
    // cannot divide by zero. There, 1002 bytes of 16-bit stereo are refused, as 4-byte frames
    // leave 2 over.
    const bool pcm = layout.formatTag == 1, floating = layout.formatTag == 3;

    if (pcm && layout.bitsPerSample != 8 && layout.bitsPerSample != 16 && layout.bitsPerSample != 24 && layout.bitsPerSample != 32)
        return "is " + juce::String (layout.bitsPerSample) + "-bit PCM: this program reads 8-, 16-, 24- and 32-bit PCM";

    if (floating && layout.bitsPerSample != 32 && layout.bitsPerSample != 64)
        return "is " + juce::String (layout.bitsPerSample) + "-bit float: this program reads 32- and 64-bit float";

    if (layout.dataChunks > 1)
        return "holds " + juce::String (layout.dataChunks) + " data chunks: its audio is not one piece, and would be read in part";

    // A data chunk that lies wholly in the file must hold whole frames of the channels it claims.
    if ((pcm || floating) && layout.dataBytes <= fileSize - layout.dataOffset && layout.dataBytes % layout.frameBytes() != 0)
        return "holds " + juce::String (layout.dataBytes) + " bytes of audio, which are no whole number of "
             + juce::String (layout.channels) + "-channel frames: its channel count or sample size is wrong";

    // The header's frame size must be what its channels and sample size make.
    if ((pcm || floating) && layout.blockAlign != layout.frameBytes())
        return "says a frame is " + juce::String (layout.blockAlign) + " bytes, where " + juce::String (layout.channels) + " channels of "
             + juce::String (layout.bitsPerSample) + "-bit samples take " + juce::String (layout.frameBytes()) + ": its header is damaged";

    return {};
}

juce::String describeUnreadable (juce::InputStream& stream, const WavLayout& layout)
{
    // A header and nothing after it: a file cut short, or one whose chunks were lost.
    if (layout.isWave && layout.dataOffset < 0)
        return "a WAV file that holds no audio: it has no data chunk, so it was cut short or its header is damaged";

    // The format number is in hexadecimal: tag 17 is shown as "11".
    if (layout.isWave)
        return "a WAV file in an encoding this program does not read (format " + juce::String::toHexString (layout.formatTag)
               + ", " + juce::String (layout.bitsPerSample) + " bit)";

    // The header walk may have left the stream anywhere, so the first bytes are read afresh.
    stream.setPosition (0);
    unsigned char head[12] {};
    const auto got = stream.read (head, 12);
    // Matches only within the bytes really read, so a very short or empty file fails each test and
    // falls through to the last line.
    const auto starts = [&] (const char* magic, int at = 0)
    {
        const auto n = static_cast<int> (std::strlen (magic));
        return got >= at + n && std::equal (head + at, head + at + n, reinterpret_cast<const unsigned char*> (magic));
    };

    // Without an ID3 tag, the sign is the MPEG frame sync of eleven set bits: a full 0xff, then
    // the top three bits of the next byte, as in 0xff 0xfb.
    if (starts ("ID3") || (got >= 2 && head[0] == 0xff && (head[1] & 0xe0) == 0xe0))
        return "an MP3 file";
    if (starts ("ftyp", 4))
        return "an MP4 or M4A file";
    if (starts ("OggS"))
    {
        // The first page holds the stream's identification packet.
        stream.setPosition (0);
        juce::MemoryBlock page;
        stream.readIntoMemoryBlock (page, 256);
        // Searches instead of looking at a fixed place, because an Ogg page header varies in
        // length with its segment table. The length is passed in because the data is raw bytes,
        // not a terminated string.
        const auto holds = [&page] (const char* packet, size_t length)
        {
            const auto* data = static_cast<const char*> (page.getData());
            return std::search (data, data + page.getSize(), packet, packet + length) != data + page.getSize();
        };

        if (holds ("\x01vorbis", 7))
            return "an Ogg Vorbis file whose headers are damaged or cut short";
        if (holds ("OpusHead", 8))
            return "an Ogg Opus file";
        return "an Ogg file that is not Vorbis";
    }
    if (starts ("fLaC"))
        return "a damaged FLAC file";
    if (starts ("FORM"))
        return "an AIFF file in an encoding this program does not read";
    if (starts ("BW64"))
        return "a BW64 (broadcast 64-bit WAV) file";
    // The comparison is case-sensitive, so an ordinary "RIFF" does not match, and lower-case
    // letters alone are not enough without the four bytes after them.
    if (starts ("riff") && got >= 8 && head[4] == 0x2e && head[5] == 0x91 && head[6] == 0xcf && head[7] == 0x11)
        return "a Wave64 file";
    if (starts ("RIFX"))
        return "a big-endian WAV (RIFX) file";
    if (starts (".snd"))
        return "a Sun AU file";

    return "not an audio file";
}

} // namespace tsl::cli

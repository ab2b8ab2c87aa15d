// libFuzzer target for the command line's stem readers: any bytes, saved under
// one of the names the tool reads (the first byte picks .wav, .aif, .flac or
// .ogg), opened as a stem and read through to its end or to about six seconds.
// A refusal with a message is a fine answer; a crash, a leak, undefined
// behaviour or a hang is not. The first byte's third bit opens the stem with
// standard input closed, its fourth writes the file cut short at half.
//
// With TESSALOOM_FUZZ_SEEDS=<folder> it first writes one small file of each
// format into that folder, as inputs: a starting corpus of real stems.
#include "tools/cli/CliError.h"
#include "tools/cli/StemSource.h"
#include "tools/harness/ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace
{
const char* const extensions[] = { ".wav", ".aif", ".flac", ".ogg" };

juce::AudioFormatManager& formats()
{
    static auto* manager = []
    {
        auto* m = new juce::AudioFormatManager();
        m->registerBasicFormats();
        return m;
    }();
    return *manager;
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    juce::AudioBuffer<float> tone (2, 2205);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (c, i, 0.5f * std::sin (0.0627f * static_cast<float> (i * (c + 1))));

    const auto encode = [] (juce::AudioFormat& format, const juce::AudioBuffer<float>& audio)
    {
        juce::MemoryBlock encoded;
        // The writer owns its stream and has flushed it into the block once it is gone.
        auto stream = std::make_unique<juce::MemoryOutputStream> (encoded, false);
        const auto depth = format.getPossibleBitDepths().contains (16) ? 16 : format.getPossibleBitDepths()[0];

        if (std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 2, depth, {}, 0)); writer != nullptr)
        {
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }

        return encoded;
    };

    for (int kind = 0; kind < 4; ++kind)
    {
        auto* format = formats().findFormatForFileExtension (extensions[kind]);

        if (format == nullptr)
            continue;

        const auto encoded = encode (*format, tone);

        if (encoded.isEmpty())
            continue;

        juce::MemoryBlock seed;
        seed.append (&kind, 1);
        seed.append (encoded.getData(), encoded.getSize());
        folder.getChildFile (juce::String ("stem") + extensions[kind]).replaceWithData (seed.getData(), seed.getSize());

        // The same, read with standard input closed, and cut short.
        static_cast<char*> (seed.getData())[0] = static_cast<char> (kind | 4);
        folder.getChildFile (juce::String ("closed-input") + extensions[kind]).replaceWithData (seed.getData(), seed.getSize());
        static_cast<char*> (seed.getData())[0] = static_cast<char> (kind | 8);
        folder.getChildFile (juce::String ("short-write") + extensions[kind]).replaceWithData (seed.getData(), seed.getSize());
        static_cast<char*> (seed.getData())[0] = static_cast<char> (kind);

        // Two streams one after another, as `cat a.ogg b.ogg` makes them.
        if (juce::String (extensions[kind]) == ".ogg")
        {
            seed.append (encoded.getData(), encoded.getSize());
            folder.getChildFile ("chained.ogg").replaceWithData (seed.getData(), seed.getSize());
        }

        // Four frames, a byte of the middle one's audio changed so that it fails its checksum.
        if (juce::String (extensions[kind]) == ".flac")
        {
            juce::AudioBuffer<float> longer (2, 4 * 4096);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < longer.getNumSamples(); ++i)
                    longer.setSample (c, i, 0.5f * std::sin (0.0627f * static_cast<float> (i * (c + 1))));

            auto damaged = encode (*format, longer);
            static_cast<char*> (damaged.getData())[damaged.getSize() / 2] ^= 0x55;
            juce::MemoryBlock damagedSeed;
            damagedSeed.append (&kind, 1);
            damagedSeed.append (damaged.getData(), damaged.getSize());
            folder.getChildFile ("damaged-frame.flac").replaceWithData (damagedSeed.getData(), damagedSeed.getSize());
        }
    }
}

juce::File scratchFolder()
{
    static const ScratchFolder folder { "tessaloom-stem-fuzz" };
    return folder.getFile();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const char* seeds = std::getenv ("TESSALOOM_FUZZ_SEEDS"))
        writeSeeds (juce::File (juce::String::fromUTF8 (seeds)));

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    // With the first byte's fourth bit, the file is as a short write leaves it: cut at half.
    const auto file = scratchFolder().getChildFile (juce::String ("stem") + extensions[data[0] % 4]);
    file.replaceWithData (data + 1, (data[0] & 8) != 0 ? (size - 1) / 2 : size - 1);

    // With the first byte's third bit, the stem is opened with standard input closed, so that it
    // takes descriptor 0, as in a program started with `<&-`.
    const bool closedInput = (data[0] & 4) != 0;

    if (closedInput)
        close (0);

    try
    {
        auto stem = tsl::cli::openStemFile (formats(), file.getFullPathName(), "stem");
        // Enough for any reader to walk its whole state, short enough never to look like a hang.
        const auto frames = std::min<juce::int64> (stem.lengthInSamples, 1 << 18);
        juce::AudioBuffer<float> block (2, 4096);

        for (juce::int64 done = 0; done < frames; done += block.getNumSamples())
            stem.source->readNext (block, static_cast<int> (std::min<juce::int64> (block.getNumSamples(), frames - done)));
    }
    catch (const tsl::cli::CliError&)
    {
    }

    if (closedInput && fcntl (0, F_GETFD) == -1)
        if (const int input = open ("/dev/null", O_RDONLY); input > 0)
        {
            dup2 (input, 0);
            close (input);
        }

    file.deleteFile();
    return 0;
}

/*
 * Reads stems block by block through a file-backed and an in-memory source and checks what lands
 * in a stereo block. A fake reader supplies the decoding failure, so no damaged file is needed.
 * Both sources keep their own position: successive readNext calls continue where the last one
 * stopped, so the order of the calls decides the expected samples.
 */
#include "tools/cli/CliError.h"
#include "tools/cli/StemSource.h"

#include <gtest/gtest.h>

namespace
{
using namespace tsl::cli;

/** A mono reader whose data breaks off after failAfter samples. */
class BreakingReader final : public juce::AudioFormatReader
{
public:
    explicit BreakingReader (juce::int64 failAfterSamples)
        : juce::AudioFormatReader (nullptr, "breaking"), failAfter (failAfterSamples)
    {
        sampleRate = 48000.0;
        numChannels = 1;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = 48000;
    }

    bool readSamples (int* const* destChannels, int, int startOffsetInDestBuffer, juce::int64 startSampleInFile, int numSamples) override
    {
        // With usesFloatingPointData set, the int buffers carry float bits, hence the cast.
        for (int i = 0; i < numSamples; ++i)
            reinterpret_cast<float*> (destChannels[0])[startOffsetInDestBuffer + i] = 0.25f;

        // The block counts as readable only if it ends by failAfter. With 24000, the reads ending
        // at 12000 and 24000 succeed and the one ending at 36000 fails.
        return startSampleInFile + numSamples <= failAfter;
    }

private:
    juce::int64 failAfter;
};

TEST (StemSource, AFileThatCannotBeDecodedIsAnErrorNotSilence)
{
    FileStemSource source (std::make_unique<BreakingReader> (24000), "broken.flac");
    juce::AudioBuffer<float> block (2, 12000);

    source.readNext (block, 12000);
    source.readNext (block, 12000);
    EXPECT_EQ (block.getSample (1, 0), 0.25f) << "a mono file fills both channels";

    try
    {
        source.readNext (block, 12000);
        FAIL() << "the third block lies past the damage";
    }
    catch (const CliError& error)
    {
        EXPECT_STREQ (error.what(), "cannot decode broken.flac after 0.5 s: the audio data is damaged");
    }
}

TEST (StemSource, AStemInMemoryEndsInSilenceAndMonoFillsBothChannels)
{
    juce::AudioBuffer<float> mono (1, 5);
    for (int i = 0; i < 5; ++i)
        mono.setSample (0, i, static_cast<float> (i + 1));

    BufferStemSource source (std::move (mono));
    juce::AudioBuffer<float> block (2, 4);
    block.clear();

    source.readNext (block, 4);
    EXPECT_EQ (block.getSample (0, 3), 4.0f);
    EXPECT_EQ (block.getSample (1, 3), 4.0f);

    // One sample of five is left: 5 comes first, and zeros must replace the 2, 3 and 4 of the
    // previous read.
    source.readNext (block, 4);
    EXPECT_EQ (block.getSample (0, 0), 5.0f);
    EXPECT_EQ (block.getSample (1, 0), 5.0f);

    for (int i = 1; i < 4; ++i)
        EXPECT_EQ (block.getSample (0, i) + block.getSample (1, i), 0.0f) << i;
}

} // namespace

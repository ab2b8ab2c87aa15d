#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace tsl::cli
{

/** What a RIFF/RF64 WAVE file's header says about its audio, read without
    decoding: enough to read what JUCE's reader does not (64-bit float), to
    see how much audio the file can really hold, and to name what it is. */
struct WavLayout
{
    bool isWave = false;
    int formatTag = 0;          // 1 PCM, 3 IEEE float, the sub-format's for WAVE_FORMAT_EXTENSIBLE
    int channels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    int blockAlign = 0;         // the bytes of one frame, as the header says
    juce::int64 formatBytes = 0;  // the size of the fmt chunk: at least 16 to give the sample size
    int dataChunks = 0;         // a file has one; JUCE's reader would read the last of several
    bool formatAfterData = false; // JUCE's reader needs the format before the audio
    juce::int64 dataOffset = -1;
    juce::int64 dataBytes = 0;  // as the header says: may exceed the file, or be 0xFFFFFFFF for a streamed recording
    juce::int64 rf64RiffBytes = -1; // an RF64 file's size (less 8) as its ds64 chunk says; JUCE's reader reads no chunk past it
    /** The first chunk besides the audio that claims far more than the file holds: its id (the
        printable part) and its claim; a claim of 0: none does. */
    juce::String overrunChunk;
    juce::int64 overrunChunkBytes = 0;
    /** Where each LIST chunk's id begins: metadata, whose 'adtl' labels JUCE's reader would read
        to the end of the file when one is shorter than its identifier. */
    std::vector<juce::int64> listChunks;

    int frameBytes() const noexcept { return channels * (bitsPerSample / 8); }

    /** The frames the header claims. */
    juce::int64 claimedFrames() const noexcept { return frameBytes() > 0 ? dataBytes / frameBytes() : 0; }

    /** The frames the file really holds: the claim, bounded by what follows the data chunk's start. */
    juce::int64 framesInFile (juce::int64 fileSize) const noexcept;
};

/** The layout of the file's header; isWave false when it is not a WAVE file. */
WavLayout readWavLayout (juce::InputStream& stream);

/** A reader for 64-bit float WAVE data, which JUCE's WAV reader refuses; frames is its length. */
std::unique_ptr<juce::AudioFormatReader> makeFloat64WavReader (std::unique_ptr<juce::InputStream> stream, const WavLayout& layout,
                                                               juce::int64 frames);

/** How far past the file's end a chunk other than the audio may claim to reach (a file cut in
    its trailing metadata) before it counts as damage. */
inline constexpr juce::int64 kMaxChunkOverrun = 1 << 16;

/** The sample rates a stem may have. */
inline constexpr double kMinSampleRate = 8000.0, kMaxSampleRate = 768000.0;

/** A rate as a header gives it: whole rates as plain digits, however large a damaged header makes them. */
juce::String sampleRateText (double sampleRate);

/** More channels than any stem has; a header that claims more is damaged. */
inline constexpr int kMaxStemChannels = 64;

/** What makes a WAVE file's layout one this program cannot read as it claims to be, worded
    to follow the file's name ("is 12-bit PCM, ..."); empty when nothing does, or for other files. */
juce::String unsupportedWavLayout (const WavLayout& layout, juce::int64 fileSize);

/** A short description of a file no reader takes, from its first bytes: "an MP3 file", "not an audio file". */
juce::String describeUnreadable (juce::InputStream& stream, const WavLayout& layout);

} // namespace tsl::cli

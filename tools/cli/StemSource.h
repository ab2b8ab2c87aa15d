#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace tsl::cli
{

/** Where a stem's audio comes from, read front to back in blocks. */
class StemSource
{
public:
    virtual ~StemSource() = default;

    /** Fills both channels of destination's first numSamples with the next samples;
        silence past the end. A mono stem fills both channels alike. */
    virtual void readNext (juce::AudioBuffer<float>& destination, int numSamples) = 0;
};

/** A stem read from an audio file; channels beyond two are ignored. */
class FileStemSource final : public StemSource
{
public:
    /** Throws CliError from readNext when the file's audio cannot be decoded. */
    FileStemSource (std::unique_ptr<juce::AudioFormatReader> reader, const juce::String& pathToReport);
    void readNext (juce::AudioBuffer<float>& destination, int numSamples) override;

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::String path;
    juce::int64 position = 0;
};

/** A stem held in memory (the built-in demo, benchmarks). */
class BufferStemSource final : public StemSource
{
public:
    explicit BufferStemSource (juce::AudioBuffer<float> audio);
    void readNext (juce::AudioBuffer<float>& destination, int numSamples) override;

private:
    juce::AudioBuffer<float> audio;
    int position = 0;
};

/** One track of the analysis: slot = its index in the stem list. */
struct Stem
{
    juce::String name;
    /** The file it came from, as given; empty for a generated stem. */
    juce::String path;
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
    int fileChannels = 0;
    /** Something the user should know about the file that does not stop the analysis. */
    juce::String notice;
    std::unique_ptr<StemSource> source;
};

/** A stem named name, read from the file at path (relative to the working folder). Throws CliError for a file that is missing, unreadable, empty or not audio. */
Stem openStemFile (juce::AudioFormatManager& formats, const juce::String& path, const juce::String& name);

/** Throws CliError unless every stem has the first one's sample rate. */
void checkSampleRates (const std::vector<Stem>& stems);

} // namespace tsl::cli

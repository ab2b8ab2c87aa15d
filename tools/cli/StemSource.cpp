#include "tools/cli/StemSource.h"

#include "tools/cli/AiffSafeStream.h"
#include "tools/cli/ChunkHidingStream.h"
#include "tools/cli/CliError.h"
#include "tools/cli/CommandArguments.h"
#include "tools/cli/FlacFrames.h"
#include "tools/cli/HeldFrames.h"
#include "tools/cli/OggStreams.h"
#include "tools/cli/SongTime.h"
#include "tools/cli/WavLayout.h"
#include "tools/cli/WorkingFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace tsl::cli
{

FileStemSource::FileStemSource (std::unique_ptr<juce::AudioFormatReader> readerToUse, const juce::String& pathToReport)
    : reader (std::move (readerToUse)), path (pathToReport)
{
}

void FileStemSource::readNext (juce::AudioBuffer<float>& destination, int numSamples)
{
    // The reader pads past its end with zeros and copies a mono file into both channels.
    // A stem that cannot be decoded is an error, not silence: the report would be wrong.
    if (! reader->read (&destination, 0, numSamples, position, true, true))
        throw CliError (("cannot decode " + path + " after " + juce::String (static_cast<double> (position) / reader->sampleRate, 1)
                         + " s: the audio data is damaged")
                            .toStdString());

    // Float samples a billion times full scale and more are no recording: their powers overflow
    // the analysis, which would report the stem as silent. (Infinite ones count as silence.)
    constexpr float beyondAnyRecording = 1.0e9f;

    for (int channel = 0; channel < 2; ++channel)
        if (const auto peak = destination.getMagnitude (channel, 0, numSamples); peak > beyondAnyRecording && std::isfinite (peak))
            throw CliError ((path + " holds samples of " + juce::String (static_cast<double> (peak), 1, true) + " times full scale at "
                                 + juce::String (static_cast<double> (position) / reader->sampleRate, 1) + " s: not audio this program can measure")
                                    .toStdString());

    position += numSamples;
}

BufferStemSource::BufferStemSource (juce::AudioBuffer<float> audioToPlay)
    : audio (std::move (audioToPlay))
{
}

void BufferStemSource::readNext (juce::AudioBuffer<float>& destination, int numSamples)
{
    const auto available = juce::jlimit (0, numSamples, audio.getNumSamples() - position);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto source = juce::jmin (channel, audio.getNumChannels() - 1);

        if (available > 0)
            destination.copyFrom (channel, 0, audio, source, position, available);

        if (available < numSamples)
            destination.clear (channel, available, numSamples - available);
    }

    position += available;
}

namespace
{
juce::String countOf (int count, const char* one, const char* many)
{
    return count == 1 ? juce::String ("one ") + one : juce::String (count) + " " + many;
}

/** What is damaged inside a FLAC or Ogg file, from its frames' or pages' checksums and numbers,
    worded for a notice ("is damaged at 0:41.3: one frame fails its checksum, analysed as
    silence"); empty for a whole file. Throws CliError where most of the audio is damaged. */
juce::String damageInside (const juce::File& file, const juce::String& path, const juce::AudioFormatReader& reader)
{
    const auto format = reader.getFormatName();
    juce::StringArray what;
    juce::int64 firstSample = -1;
    double sampleRate = reader.sampleRate;
    int damagedParts = 0, parts = 0;
    const char* unit = "frames";

    if (format == "FLAC file")
    {
        const auto damage = findFlacDamage (file);

        if (damage.fault.isNotEmpty())
            throw CliError ((path + " is damaged: " + damage.fault).toStdString());

        if (! damage.any())
            return {};

        if (damage.failedFrames > 0)
            what.add (countOf (damage.failedFrames, "frame fails its checksum", "frames fail their checksums") + ", analysed as silence");

        if (damage.missingSamples > 0)
            what.add (juce::String (static_cast<double> (damage.missingSamples) / reader.sampleRate, 1) + " s of its frames are missing");

        // Missing frames counted at the size of those around them.
        const auto missingFrames = damage.frames > 0 ? static_cast<int> (damage.missingSamples * damage.frames / std::max<juce::int64> (damage.samples, 1)) : 0;
        damagedParts = damage.failedFrames + missingFrames;
        parts = damage.frames + missingFrames;
        firstSample = damage.firstDamagedSample;
    }
    else if (format.containsIgnoreCase ("Ogg"))
    {
        const auto damage = findOggDamage (file);

        if (! damage.any())
            return {};

        if (damage.failedPages > 0)
            what.add (countOf (damage.failedPages, "page fails its checksum", "pages fail their checksums"));

        if (damage.missingPages > 0)
            what.add (countOf (damage.missingPages, "page is missing", "pages are missing"));

        damagedParts = damage.failedPages + damage.missingPages;
        parts = damage.pages + damage.missingPages;
        what.set (what.size() - 1, what[what.size() - 1] + (damagedParts == 1 ? ", its audio is lost" : ", their audio is lost"));
        firstSample = damage.firstDamagedSample;
        sampleRate = damage.sampleRate > 0.0 ? damage.sampleRate : sampleRate;
        unit = "pages";
    }
    else
    {
        return {};
    }

    if (2 * damagedParts > parts)
        throw CliError ((path + " is damaged throughout: " + juce::String (damagedParts) + " of its " + juce::String (parts) + " " + unit
                         + " fail their checksums or are missing").toStdString());

    const auto where = firstSample >= 0 && sampleRate > 0.0 ? " at " + formatSongTime (static_cast<double> (firstSample) / sampleRate) : juce::String();
    return "is damaged" + where + ": " + what.joinIntoString (" and ");
}
} // namespace

Stem openStemFile (juce::AudioFormatManager& formats, const juce::String& given, const juce::String& name)
{
    const auto path = shownArgument (given);
    const auto file = fileInWorkingFolder (given, "open");

    if (file.isDirectory())
        throw CliError ((path + " is a directory, not an audio file").toStdString());

    if (! file.existsAsFile())
        throw CliError (("cannot open " + path + ": " + whyNotOpened (file)).toStdString());

    // A pipe such as <(...) or a device has no length to read the audio's from.
    if (std::error_code error; ! std::filesystem::is_regular_file (std::filesystem::path (file.getFullPathName().toStdString()), error))
        throw CliError ((path + " is a pipe or a device, not a file this program can seek in: save the audio to a file first").toStdString());

    if (file.getSize() == 0)
        throw CliError ((path + " is empty").toStdString());

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (stream->failedToOpen())
        throw CliError (("cannot read " + path + ": " + stream->getStatus().getErrorMessage()).toStdString());

    // A file opened as a closed standard input's descriptor is no file to JUCE: its reads give
    // nothing, and a decoder waiting for its end would wait for ever.
    {
        char first[16] {};
        const auto wanted = static_cast<int> (std::min<juce::int64> (sizeof (first), file.getSize()));

        if (stream->read (first, wanted) != wanted || ! stream->setPosition (0))
            throw CliError (("cannot read " + path + ": the file gives no bytes").toStdString());
    }

    const auto layout = readWavLayout (*stream);
    const auto fileSize = file.getSize();

    if (const auto fault = unsupportedWavLayout (layout, fileSize); fault.isNotEmpty())
        throw CliError ((path + " " + fault).toStdString());
    std::unique_ptr<juce::AudioFormatReader> reader;

    if (layout.isWave && layout.formatTag == 3 && layout.bitsPerSample == 64 && layout.channels > 0 && layout.dataOffset >= 0)
    {
        reader = makeFloat64WavReader (std::move (stream), layout, layout.claimedFrames());
    }
    else if (AiffSafeStream::isAiff (file))
    {
        auto aiff = std::make_unique<AiffSafeStream> (file);

        if (const auto damage = aiff->damage(); damage.isNotEmpty())
            throw CliError ((path + " " + damage).toStdString());

        reader.reset (formats.createReaderFor (std::move (aiff)));
    }
    else
    {
        if (const auto streams = oggStreamsBegun (*stream); streams > 1)
            throw CliError ((path + " holds " + juce::String (streams) + " Ogg streams one after another (a chained or multiplexed file): "
                             "this program reads one stream a file").toStdString());

        stream->setPosition (0);

        if (layout.listChunks.empty())
        {
            reader.reset (formats.createReaderFor (std::move (stream)));
        }
        else
        {
            auto hiding = std::make_unique<ChunkHidingStream> (file);

            for (const auto at : layout.listChunks)
                hiding->hideChunkAt (at);

            reader.reset (formats.createReaderFor (std::move (hiding)));
        }
    }

    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->numChannels == 0)
    {
        juce::FileInputStream probe (file);
        throw CliError ((path + " is " + describeUnreadable (probe, layout)
                         + ": this program reads WAV (PCM, 32- and 64-bit float), AIFF, FLAC and Ogg Vorbis").toStdString());
    }

    // A damaged header can claim a sample size or a channel count that would take the reader
    // hours to walk through a few bytes; no stem has them. FLAC's decoder reads every depth its
    // format allows (4 to 32 bits); JUCE's AIFF reader only whole bytes of 8, 16, 24 or 32.
    const auto bits = static_cast<int> (reader->bitsPerSample);
    const bool flac = reader->getFormatName().containsIgnoreCase ("FLAC");
    const bool wholeBytes = bits == 8 || bits == 16 || bits == 24 || bits == 32 || (bits == 64 && reader->usesFloatingPointData);

    // A WAV's or an AIFF's float samples are 32 or 64 bits; a header that says otherwise (an
    // AIFF-C "fl32" of 16 bits) would be read as silence. (The Ogg decoder gives floats of its own.)
    const bool uncompressed = reader->getFormatName().containsIgnoreCase ("AIFF") || reader->getFormatName().containsIgnoreCase ("WAV");

    if (uncompressed && reader->usesFloatingPointData && bits != 32 && bits != 64)
        throw CliError ((path + " says its float samples are " + juce::String (bits) + "-bit: its header is damaged").toStdString());

    if (flac ? (bits < 4 || bits > 32) : (bits < 4 || bits > 64))
        throw CliError ((path + " claims " + juce::String (bits) + "-bit samples: its header is damaged").toStdString());

    if (! flac && ! wholeBytes)
        throw CliError ((path + " is " + juce::String (bits) + "-bit " + (reader->getFormatName().containsIgnoreCase ("AIFF") ? "AIFF" : "audio")
                         + ": this program reads 8-, 16-, 24- and 32-bit samples in this format (and FLAC of any depth)").toStdString());

    if (reader->numChannels > static_cast<unsigned int> (kMaxStemChannels))
        throw CliError ((path + " claims " + juce::String (static_cast<int> (reader->numChannels)) + " channels: its header is damaged (a stem has 1 to "
                         + juce::String (kMaxStemChannels) + ")").toStdString());

    juce::String notice;

    // A header may claim more audio than the file holds (a recording cut short, or
    // streamed without a final size): what is really there is analysed. JUCE's readers
    // would pad the missing audio with silence, which the analysis would count as music.
    if (const auto held = framesHeld (file, layout, *reader, formats); held >= 0 && held < reader->lengthInSamples && reader->sampleRate > 0.0)
    {
        const auto seconds = [&reader] (juce::int64 frames) { return juce::String (static_cast<double> (frames) / reader->sampleRate, 1) + " s"; };

        if (held == 0)
            throw CliError ((path + "'s header claims " + seconds (reader->lengthInSamples) + " of audio, the file holds none").toStdString());

        notice = path + "'s header claims " + seconds (reader->lengthInSamples) + " of audio, the file holds " + seconds (held)
                 + ": analysing " + seconds (held);
        reader->lengthInSamples = held;
    }

    if (const auto damage = damageInside (file, path, *reader); damage.isNotEmpty())
        notice = notice.isEmpty() ? path + " " + damage : notice + "; " + damage;

    if (reader->sampleRate < kMinSampleRate || reader->sampleRate > kMaxSampleRate)
        throw CliError ((path + " says its sample rate is " + sampleRateText (reader->sampleRate)
                         + ": this program reads stems from 8 kHz to 768 kHz").toStdString());

    if (reader->lengthInSamples <= 0)
        throw CliError ((path + " holds no audio").toStdString());

    Stem stem;
    stem.name = name;
    stem.path = path;
    stem.sampleRate = reader->sampleRate;
    stem.lengthInSamples = reader->lengthInSamples;
    stem.fileChannels = static_cast<int> (reader->numChannels);
    stem.notice = notice;
    stem.source = std::make_unique<FileStemSource> (std::move (reader), path);
    return stem;
}

void checkSampleRates (const std::vector<Stem>& stems)
{
    for (const auto& stem : stems)
        if (stem.sampleRate != stems.front().sampleRate)
            throw CliError (("stems at different sample rates: " + stems.front().path + " is "
                             + sampleRateText (stems.front().sampleRate) + ", " + stem.path + " is " + sampleRateText (stem.sampleRate))
                                .toStdString());
}

} // namespace tsl::cli

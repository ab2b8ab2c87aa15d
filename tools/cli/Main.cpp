#include "tools/cli/CliError.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/CommandArguments.h"
#include "tools/cli/DemoMix.h"
#include "tools/cli/JsonReport.h"
#include "tools/cli/OutputFiles.h"
#include "tools/cli/ProgressBar.h"
#include "tools/cli/ScreenPicture.h"
#include "tools/cli/SongTime.h"
#include "tools/cli/TextReport.h"
#include "tools/cli/TimelinePicture.h"
#include "tools/cli/WorkingFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <iostream>
#include <optional>
#include <tuple>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
#endif

namespace
{
using namespace tsl::cli;

constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitGradeFlagged = 3;

// A track named on the command line: its name (any case) or its 1-based number.
int slotOf (const juce::String& track, const juce::StringArray& names)
{
    const auto trimmed = track.trim();

    if (trimmed.containsOnly ("0123456789") && trimmed.isNotEmpty())
    {
        const auto number = trimmed.getIntValue();

        if (number >= 1 && number <= names.size())
            return number - 1;
    }

    int found = -1;

    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (trimmed))
        {
            // Two stems of one name: picking either would analyse the wrong track half the time.
            if (found >= 0)
                throw CliError (("\"" + track + "\" names two stems, " + juce::String (found + 1) + " and " + juce::String (i + 1)
                                 + ": name them apart with --name, or give the number").toStdString());

            found = i;
        }

    if (found >= 0)
        return found;

    throw CliError (("no stem is called \"" + track + "\" (stems: " + names.joinIntoString (", ") + ")").toStdString());
}

// In ticking order; FOCUS compares the first ticked track against the rest.
std::vector<int32_t> tickedSlots (const CliOptions& options, const juce::StringArray& names)
{
    std::vector<int32_t> ticked;
    const auto add = [&ticked] (int slot)
    {
        if (std::find (ticked.begin(), ticked.end(), slot) == ticked.end())
            ticked.push_back (slot);
    };

    if (options.focus.isNotEmpty())
        add (slotOf (options.focus, names));

    if (options.tick.isEmpty())
    {
        for (int i = 0; i < names.size() && static_cast<int> (ticked.size()) < tsl::kMaxTickedTracks; ++i)
            add (i);
    }
    else
    {
        for (const auto& track : options.tick)
            add (slotOf (track, names));

        if (static_cast<int> (ticked.size()) > tsl::kMaxTickedTracks)
            throw CliError ("--tick takes at most 8 tracks");
    }

    return ticked;
}

std::vector<Stem> openStems (const CliOptions& options)
{
    if (options.demo)
        return makeDemoMix();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::vector<Stem> stems;

    for (const auto& argument : options.stems)
    {
        stems.push_back (openStemFile (formats, argument.path, argument.name));

        if (stems.back().notice.isNotEmpty())
            std::cerr << "tessaloom: " << stems.back().notice << "\n";
    }

    checkSampleRates (stems);
    return stems;
}

/** Resolves an output before any analysis; it must never replace the audio it reports on. */
std::optional<OutputTarget> outputFor (const juce::String& option, const juce::String& path, const CliOptions& options)
{
    if (path.isEmpty())
        return std::nullopt;

    auto target = resolveOutput (option, path);

    if (! target.toStandardOutput)
        for (const auto& stem : options.stems)
            if (isSameFile (target.file, fileInWorkingFolder (stem.path, "open")))
                throw CliError ((option + " " + path + " is one of the stems: it would be overwritten").toStdString());

    return target;
}

/** The same file twice would be two tracks that mask each other completely. */
void checkStemsAreDistinct (const CliOptions& options)
{
    for (size_t i = 0; i < options.stems.size(); ++i)
        for (size_t j = i + 1; j < options.stems.size(); ++j)
            if (isSameFile (fileInWorkingFolder (options.stems[i].path, "open"), fileInWorkingFolder (options.stems[j].path, "open")))
                throw CliError (("stems " + juce::String (static_cast<int> (i + 1)) + " and " + juce::String (static_cast<int> (j + 1))
                                 + " are the same file, " + options.stems[j].path + ": give each stem once").toStdString());
}

int run (const juce::StringArray& arguments)
{
    const auto options = parseCommandLine (arguments);

    if (options.help)
    {
        std::cout << usageText();
        return 0;
    }

    if (options.version)
    {
        std::cout << "tessaloom " << TESSALOOM_VERSION << "\n";
        return 0;
    }

    const auto json = outputFor ("--json", options.jsonPath, options);
    const auto png = outputFor ("--png", options.pngPath, options);
    const auto timelinePng = outputFor ("--timeline-png", options.timelinePngPath, options);

    // No two outputs may name one file: the second would replace the first.
    const std::vector<std::pair<juce::String, const std::optional<OutputTarget>*>> outputs {
        { "--json", &json }, { "--png", &png }, { "--timeline-png", &timelinePng }
    };

    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
        {
            const auto& first = *outputs[i].second;
            const auto& second = *outputs[j].second;

            if (first && second && ! first->toStandardOutput && ! second->toStandardOutput && isSameFile (first->file, second->file))
                throw CliError ((outputs[i].first + " and " + outputs[j].first + " both name " + second->given
                                 + ": give each its own file").toStdString());
        }

    checkStemsAreDistinct (options);

    auto stems = openStems (options);

    AnalysisReport report;
    report.settings = options.settings;

    for (size_t i = 0; i < stems.size(); ++i)
    {
        report.names.add (stems[i].name);
        report.paths.add (stems[i].path);
        report.tracks[i].name = stems[i].name;
        report.tracks[i].occupied = true;
        report.tracks[i].live = true;
    }

    const auto ticked = tickedSlots (options, report.names);

    if (options.atSeconds > 0.0)
    {
        juce::int64 length = 0;
        for (const auto& stem : stems)
            length = std::max (length, stem.lengthInSamples);

        // A moment within half a millisecond of the end, which no printed time tells from it, is the end.
        if (const auto songSeconds = static_cast<double> (length) / stems.front().sampleRate; options.atSeconds > songSeconds + 0.0005)
            throw CliError (("--at " + formatSongTime (options.atSeconds) + " is past the end of the song ("
                             + formatSongTime (songSeconds) + ")").toStdString());
    }

    ProgressBar progress;
    report.run = analyseStems (stems, options.settings, ticked, options.focus.isNotEmpty(), [&progress] (double f) { progress.update (f); },
                               juce::SystemStats::getNumCpus(), options.atSeconds, options.timelineStepSeconds);
    progress.finish();

    // Every file is made before any is put in place, so a bad --select or a file that cannot
    // be written leaves everything as it was; the files go before the text: when one cannot be
    // written, nothing is reported as done.
    OutputBatch files;
    std::optional<juce::ScopedJuceInitialiser_GUI> gui;

    const auto jsonText = json ? jsonReport (report) : juce::String();

    if (json && ! json->toStandardOutput)
        files.prepare (*json, juce::MemoryBlock (jsonText.toRawUTF8(), jsonText.getNumBytesAsUTF8()));

    if (png || timelinePng)
        gui.emplace();

    if (timelinePng)
        files.preparePicture (*timelinePng, drawTimelinePicture (report, 2));

    if (png)
    {
        // Without --select, a clean mix (nothing flagged) is drawn with nothing selected.
        const int flagged = report.run.snapshot->flaggedCount;
        const int selected = options.selectGiven ? options.select : std::min (options.select, flagged);
        files.preparePicture (*png, drawScreenPicture (report, selected, options.pngScale));
    }

    files.commit();

    // With the JSON on standard output, the text report goes to standard error.
    auto& reportStream = json && json->toStandardOutput ? std::cerr : std::cout;

    if (json && json->toStandardOutput)
        std::cout << jsonText << std::flush;

    reportStream << textReport (report) << std::flush;

    // A full disk or a closed pipe: the report did not arrive, which is no success, on either stream.
    if (! std::cout || ! std::cerr)
    {
        std::cerr << "tessaloom: cannot write the report to " << (! std::cout ? "standard output" : "standard error") << "\n";
        return kExitFailure;
    }

    if (options.failOnGrade > 0 && worstFlaggedGrade (*report.run.snapshot) >= options.failOnGrade)
        return kExitGradeFlagged;

    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
   #if ! JUCE_WINDOWS
    // A closed pipe is reported as a failed write, not a silent death by signal.
    std::signal (SIGPIPE, SIG_IGN);

    // A standard stream the caller closed is opened on /dev/null: otherwise the first file
    // opened takes its number, a stem would be read as standard input (which JUCE takes for
    // no file at all) and the report written into an output.
    for (int standard = 0; standard <= 2; ++standard)
        if (fcntl (standard, F_GETFD) == -1 && errno == EBADF)
            std::ignore = open ("/dev/null", standard == 0 ? O_RDONLY : O_WRONLY);
   #endif

    const auto arguments = commandArguments (argc, argv);

    try
    {
        return run (arguments);
    }
    catch (const CliError& error)
    {
        // One line, whatever a file name holds.
        std::cerr << "tessaloom: " << juce::String::fromUTF8 (error.what()).replace ("\n", "\\n").replace ("\r", "\\r") << "\n";
        return kExitBadInput;
    }
    catch (const std::exception& error)
    {
        std::cerr << "tessaloom: unexpected failure: " << error.what() << "\n";
        return kExitFailure;
    }
}

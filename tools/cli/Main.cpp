#include "tools/cli/CliError.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/CommandArguments.h"
#include "tools/cli/DemoMix.h"
#include "tools/cli/JsonReport.h"
#include "tools/cli/ProgressBar.h"
#include "tools/cli/ScreenPicture.h"
#include "tools/cli/TextReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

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

void checkDestination (const juce::String& option, const juce::String& path, const CliOptions& options)
{
    if (path.isEmpty())
        return;

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    // The report must never replace the audio it reports on.
    for (const auto& stem : options.stems)
    {
        const auto stemFile = juce::File::getCurrentWorkingDirectory().getChildFile (stem.path);
        std::error_code error;

        if (stemFile == file || (file.exists() && std::filesystem::equivalent (file.getFullPathName().toStdString(), stemFile.getFullPathName().toStdString(), error)))
            throw CliError ((option + " " + path + " is one of the stems: it would be overwritten").toStdString());
    }

    if (file.isDirectory())
        throw CliError ((option + " names a folder: " + path).toStdString());

    if (! file.getParentDirectory().isDirectory())
        throw CliError (("cannot write " + path + ": no folder " + file.getParentDirectory().getFullPathName()).toStdString());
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

    checkDestination ("--json", options.jsonPath, options);
    checkDestination ("--png", options.pngPath, options);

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

    ProgressBar progress;
    report.run = analyseStems (stems, options.settings, ticked, options.focus.isNotEmpty(), [&progress] (double f) { progress.update (f); },
                               juce::SystemStats::getNumCpus());
    progress.finish();

    // The picture is drawn before anything is written, so a bad --select leaves nothing behind;
    // the files go before the text: when one cannot be written, nothing is reported as done.
    std::optional<juce::ScopedJuceInitialiser_GUI> gui;
    juce::Image picture;

    if (options.pngPath.isNotEmpty())
    {
        gui.emplace();
        picture = drawScreenPicture (report, options.select, options.pngScale);
    }

    if (options.jsonPath.isNotEmpty())
        writeFileAtomically (options.jsonPath, jsonReport (report));

    if (options.pngPath.isNotEmpty())
        writePngAtomically (options.pngPath, picture);

    std::cout << textReport (report) << std::flush;

    // A full disk or a closed pipe: the report did not arrive, which is no success.
    if (! std::cout)
    {
        std::cerr << "tessaloom: cannot write the report to standard output\n";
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
   #endif

    const auto arguments = commandArguments (argc, argv);

    try
    {
        return run (arguments);
    }
    catch (const CliError& error)
    {
        std::cerr << "tessaloom: " << error.what() << "\n";
        return kExitBadInput;
    }
    catch (const std::exception& error)
    {
        std::cerr << "tessaloom: unexpected failure: " << error.what() << "\n";
        return kExitFailure;
    }
}

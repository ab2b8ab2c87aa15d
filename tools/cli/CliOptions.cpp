/*
 * Turns the program's arguments into a CliOptions and builds the help text. parseCommandLine walks
 * the arguments once and hands values to small converters, which return a plain value or throw
 * through fail. Analysis settings are only gathered as text in that walk; after it the precision
 * preset is applied, the gathered settings go on top, and last the combinations are checked.
 * Parsing and help both read kAnalysisSettings and kPrecisionPresets, so a setting added to the
 * table is accepted and listed without further code here.
 */
#include "tools/cli/CliOptions.h"

#include "tools/cli/CommandArguments.h"

#include "engine/AnalysisSnapshot.h"
#include "plugin/AnalysisSettings.h"
#include "tools/cli/CliError.h"
#include "tools/cli/SongTime.h"

#include <cmath>
#include <cstdlib>

namespace tsl::cli
{
namespace
{
constexpr int kMaxStems = 32;
// Position of "Hold" among the Integration choices; it has to follow if those choices are
// reordered.
constexpr int kHoldIndex = 5;

// As fail never returns, the converters below can end in it without returning a value of their
// own.
[[noreturn]] void fail (const juce::String& message)
{
    throw CliError (message.toStdString());
}

// "5.9 Hz", "5.9hz" and "5.9" all name the same choice; so do "Flat Top" and "flattop".
juce::String normalised (const juce::String& text)
{
    return text.toLowerCase().removeCharacters (" \t");
}

// Returns the index of the first choice that matches with or without its unit; what the user typed
// is quoted unchanged in the error.
int choiceIndex (const juce::String& value, const AnalysisSetting& setting)
{
    const auto wanted = normalised (value);

    for (int i = 0; i < setting.numChoices; ++i)
    {
        const auto choice = normalised (setting.choices[i]);
        // "5.9 Hz" is normalised to "5.9hz" and trimmed to "5.9". A choice made of letters alone,
        // such as "flattop", trims to nothing, so the test below skips the unitless form when it
        // is empty.
        const auto withoutUnit = choice.trimCharactersAtEnd ("abcdefghijklmnopqrstuvwxyz");

        if (wanted == choice || (withoutUnit.isNotEmpty() && wanted == withoutUnit))
            return i;
    }

    juce::StringArray names;

    for (int i = 0; i < setting.numChoices; ++i)
        names.add (juce::String ("\"") + setting.choices[i] + "\"");

    fail (juce::String (setting.option) + " must be one of " + names.joinIntoString (", ") + ", not \"" + value + "\"");
}

// The value the host parameter would hold: within its range and snapped to its step. It may
// carry its unit as the settings line prints it: "24 dB", "-60dB", "50 %".
float floatValue (const juce::String& value, const AnalysisSetting& setting)
{
    const juce::String option (setting.option), unit (setting.unit);
    const auto& range = setting.range;
    auto written = value.trim();

    // The unit goes before the number is parsed: "24 dB" becomes "24". A setting with an empty
    // unit loses no characters here.
    if (written.endsWithIgnoreCase (unit))
        written = written.dropLastCharacters (unit.length()).trimEnd();

    const auto text = written.toStdString();
    char* end = nullptr;
    const auto parsed = std::strtod (text.c_str(), &end);
    // strtod stops at the first character it can't use, so the whole text was a number only if it
    // stopped at the very end: "12x" stops at the x and is refused.
    const auto isNumber = ! text.empty() && end == text.c_str() + text.size();

    // strtod also reads "nan" and "inf". NaN would pass both range comparisons, as each is false
    // for it, hence the separate test for a finite value.
    if (! isNumber || ! std::isfinite (parsed) || parsed < range.start || parsed > range.end)
        fail (option + " must be a number from " + juce::String (range.start) + " to " + juce::String (range.end)
              + ", not \"" + value + "\"");

    // The steps count from zero, not from the start of the range: with a step of 0.5, 3.3 becomes
    // round (6.6) * 0.5 = 3.5.
    return static_cast<float> (std::round (parsed / range.step) * range.step);
}

bool onOff (const juce::String& value, const AnalysisSetting& setting)
{
    const juce::String option (setting.option);
    const auto word = normalised (value);

    if (word == "on" || word == "true" || word == "yes" || word == "1")
        return true;

    if (word == "off" || word == "false" || word == "no" || word == "0")
        return false;

    fail (option + " must be on or off, not \"" + value + "\"");
}

juce::StringArray presetNames()
{
    juce::StringArray names;

    for (const auto& preset : kPrecisionPresets)
        names.add (preset.name);

    return names;
}

// Compares whole names without regard to case, but unlike choiceIndex it doesn't ignore spaces.
// The result indexes kPrecisionPresets, whose order presetNames keeps.
int precisionIndex (const juce::String& value)
{
    const auto names = presetNames();

    for (int i = 0; i < names.size(); ++i)
        if (value.equalsIgnoreCase (names[i]))
            return i;

    // The first size - 1 names are joined by commas and the last follows "or", as in "A, B or C".
    fail ("--precision must be " + names.joinIntoString (", ", 0, names.size() - 1) + " or " + names[names.size() - 1] + ", not \""
          + value + "\"");
}

/** The value of one analysis setting given by its option: a choice, on or off, or a number. */
float settingValue (const juce::String& value, const AnalysisSetting& setting)
{
    // Settings of all three kinds travel as one float: a choice as its index, a toggle as 1 or 0,
    // a number as itself. The number case leaves the switch so that the function ends in a return.
    switch (setting.kind)
    {
        case SettingKind::choice: return static_cast<float> (choiceIndex (value, setting));
        case SettingKind::toggle: return onOff (value, setting) ? 1.0f : 0.0f;
        case SettingKind::number: break;
    }

    return floatValue (value, setting);
}

// Matches the option exactly, case included; nullptr tells the parser that the argument is no
// analysis setting.
const AnalysisSetting* settingForOption (const juce::String& option)
{
    for (const auto& setting : kAnalysisSettings)
        if (option == setting.option)
            return &setting;

    return nullptr;
}

// Returns the grade as gradeName counts it, where 2 is crowded and 3 is masking; 0, the default in
// CliOptions, stays reserved for not failing at all.
int failOnGrade (const juce::String& value)
{
    if (value.equalsIgnoreCase ("crowded"))
        return 2;

    if (value.equalsIgnoreCase ("masking"))
        return 3;

    fail ("--fail-on must be crowded or masking, not \"" + value + "\"");
}

int pngScale (const juce::String& value)
{
    if (value.trim() == "1" || value.trim() == "2")
        return value.trim().getIntValue();

    fail ("--png-scale must be 1 or 2, not \"" + value + "\"");
}

// Entries count from 1, so 0 is free to mean none; a typed "0" is refused, and only the word gives
// it.
int selectedEntry (const juce::String& value)
{
    const auto trimmed = value.trim();

    if (trimmed.equalsIgnoreCase ("none"))
        return 0;

    // Digits only, and at most two of them: "+3", "1.5" and "003" are refused before getIntValue,
    // which would read a number out of each.
    if (trimmed.containsOnly ("0123456789") && trimmed.isNotEmpty() && trimmed.length() <= 2)
        if (const int entry = trimmed.getIntValue(); entry >= 1 && entry <= kMaxFlaggedBands)
            return entry;

    fail ("--select must be a flagged entry from 1 to " + juce::String (kMaxFlaggedBands) + " or none, not \"" + value + "\"");
}

// An option that takes a value has to be listed here or be in kAnalysisSettings. Otherwise
// "--option value" would leave the value behind as the next argument, to be taken for a stem, and
// "--option=value" would be refused.
juce::StringArray makeOptionsWithValue()
{
    juce::StringArray options { "--name", "--precision", "--focus", "--tick", "--json", "--fail-on", "--png",
                                "--png-scale", "--select", "--at", "--timeline-step", "--timeline-png" };

    for (const auto& setting : kAnalysisSettings)
        options.add (setting.option);

    return options;
}

const juce::StringArray optionsWithValue = makeOptionsWithValue();
} // namespace

EngineSettings CliOptions::defaultSettings() noexcept
{
    EngineSettings settings;
    // Offline, the whole song is one measurement: nothing is forgotten.
    settings.integIndex = kHoldIndex;
    return settings;
}

CliOptions parseCommandLine (const juce::StringArray& arguments)
{
    CliOptions options;
    auto& settings = options.settings;

    // The precision preset is applied first, so single settings refine it whatever their order.
    int preset = -1;
    // Keeps the text of each setting by its option. A repeated option replaces its earlier value,
    // so the last one counts, and the text is converted only after the loop.
    juce::StringPairArray single;
    juce::String pendingName;
    bool hasPendingName = false;
    bool optionsEnded = false;

    const auto addStem = [&] (const juce::String& path)
    {
        // A file named in bytes that are not UTF-8 is named after them as the user gave them.
        const auto fileName = shownArgument (path).fromLastOccurrenceOf ("/", false, false);
        const auto named = rawArgument (path) ? (fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName)
                                              : juce::File (path).getFileNameWithoutExtension();
        // A pending name serves one stem: "--name Kick a.wav b.wav" yields the tracks Kick and b.
        options.stems.push_back ({ path, hasPendingName ? pendingName : named });
        hasPendingName = false;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        auto argument = arguments[i];
        juce::String value;

        // After "--" every argument is a stem, so a file may begin with "-".
        if (optionsEnded)
        {
            addStem (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        if (argument.startsWith ("--") && argument.contains ("="))
        {
            // Splits at the first "=", so "--name=A=B" names the track "A=B". The value has to be
            // taken before argument is cut down to the option.
            value = argument.fromFirstOccurrenceOf ("=", false, false);
            argument = argument.upToFirstOccurrenceOf ("=", false, false);

            if (! optionsWithValue.contains (argument))
                fail (argument + " takes no value");

            // "--json=" is a value forgotten, not a request to leave the option out.
            if (value.trim().isEmpty())
                fail (argument + " needs a value");
        }
        else if (optionsWithValue.contains (argument))
        {
            // An option right after another is a forgotten value, not the value.
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith ("--"))
                fail (argument + " needs a value");

            // Advancing i consumes the value, so the loop doesn't meet it again as a stem. A value
            // with a single dash, such as "-60", gets through the test above; one beginning with
            // "--" can only be given after "=".
            value = arguments[++i];

            // "--json ''" is a value forgotten too.
            if (value.trim().isEmpty())
                fail (argument + " needs a value");
        }

        // Where a second file or name would silently replace the first, the user meant something else.
        if ((argument == "--json" && options.jsonPath.isNotEmpty()) || (argument == "--png" && options.pngPath.isNotEmpty())
            || (argument == "--timeline-png" && options.timelinePngPath.isNotEmpty()) || (argument == "--name" && hasPendingName))
            fail (argument + " is given twice" + (argument == "--name" ? juce::String (" for one stem") : juce::String()));

        if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--version")
            options.version = true;
        else if (argument == "--demo")
            options.demo = true;
        else if (argument == "--name")
        {
            if (value.trim().isEmpty())
                fail ("--name needs a non-empty name");

            pendingName = value;
            hasPendingName = true;
        }
        else if (argument == "--precision")
            preset = precisionIndex (value);
        else if (argument == "--tick")
            options.tick = juce::StringArray::fromTokens (value, ",", "");
        else if (argument == "--focus")
            options.focus = value;
        else if (argument == "--json")
            options.jsonPath = value;
        else if (argument == "--fail-on")
            options.failOnGrade = failOnGrade (value);
        else if (argument == "--png")
            options.pngPath = value;
        else if (argument == "--png-scale")
            options.pngScale = pngScale (value);
        else if (argument == "--at")
        {
            const auto at = parseSongTime (value);

            // A time that is well written yet not parsed is too long, and gets its own message.
            // Other unreadable text, and zero, fall through to the next check.
            if (! at && isWrittenAsSongTime (value))
                fail ("--at " + value + " is beyond any song this program reads: at most " + kLongestSongText);

            if (! at || *at <= 0.0)
                fail ("--at must be a moment of the song after its start, in seconds or m:ss, not \"" + value + "\"");

            // Above zero here, so it can't be confused with the negative default that stands for
            // the end of the song.
            options.atSeconds = *at;
        }
        else if (argument == "--timeline-step")
        {
            const auto step = parseSongTime (value);

            if (! step || *step < 0.1 || *step > 60.0)
                fail ("--timeline-step must be from 0.1 to 60 seconds, not \"" + value + "\"");

            options.timelineStepSeconds = *step;
        }
        else if (argument == "--timeline-png")
            options.timelinePngPath = value;
        else if (argument == "--select")
        {
            options.select = selectedEntry (value);
            // Since select is 1 by default, its value alone can't show whether the user chose it;
            // the --png check below needs to know.
            options.selectGiven = true;
        }
        else if (settingForOption (argument) != nullptr)
            single.set (argument, value);
        else if (argument.startsWith ("-") && argument != "-")
            fail ("unknown option " + argument + " (try --help)");
        else
        {
            // A lone "-" arrives here as a stem path too, while any other unknown argument with a
            // leading dash was refused just above.
            addStem (argument);
        }
    }

    // A name still pending after the last argument had no stem after it, as in "a.wav --name
    // Kick". This also refuses --name with --demo alone.
    if (hasPendingName)
        fail ("--name must come before the stem file it names");

    // A preset of -1 means --precision was not given, and the default settings stay as they are.
    if (preset >= 0)
        settings = withPrecision (settings, preset);

    for (const auto& option : single.getAllKeys())
    {
        // Only options that settingForOption recognised were stored in single, so the pointer is
        // never null here.
        const auto& setting = *settingForOption (option);
        setPlainValue (setting, settings, settingValue (single[option], setting));
    }

    // Help and version need no stems, so they skip the checks of combinations below. Unknown
    // options and bad values have already thrown by now, even beside --help.
    if (options.help || options.version)
        return options;

    if (options.selectGiven && options.pngPath.isEmpty())
        fail ("--select chooses the entry selected in the --png picture: give --png too");

    if (options.demo && ! options.stems.empty())
        fail ("--demo analyses its own stems: give either --demo or stem files");

    if (! options.demo && options.stems.empty())
        fail ("no stems given (try --demo, or --help)");

    if (static_cast<int> (options.stems.size()) > kMaxStems)
        fail ("too many stems: " + juce::String (static_cast<int> (options.stems.size())) + " (at most "
              + juce::String (kMaxStems) + ")");

    return options;
}

namespace
{
juce::String helpLine (const juce::String& option, const juce::String& description)
{
    // Two spaces and 24 columns match the lines written by hand in usageText. A longer option
    // isn't cut, but its description would then start further right without a gap.
    return "  " + option.paddedRight (' ', 24) + description + "\n";
}

juce::String settingsHelp()
{
    auto names = presetNames();
    // The preset marked as default is looked up from default-constructed settings, so the mark
    // follows a change of those defaults.
    const int defaultPreset = matchingPreset (EngineSettings {});
    names.set (defaultPreset, names[defaultPreset] + " (default)");
    auto help = helpLine ("--precision P", names.joinIntoString (", "));

    const auto offline = CliOptions::defaultSettings();

    // Goes through the table twice, so the settings a preset governs come right after --precision
    // and the independent ones follow, whatever the table's order.
    for (const bool presetGroup : { true, false })
        for (const auto& setting : kAnalysisSettings)
        {
            if (setting.inPreset != presetGroup)
                continue;

            juce::String description;

            if (setting.kind == SettingKind::choice)
            {
                description = juce::StringArray (setting.choices, setting.numChoices).joinIntoString (", ");

                // Only a default that differs offline is named: the panel's own are the usual ones.
                if (plainValue (setting, offline) != setting.defaultValue)
                    description << " (default " << choiceText (setting, setting.choices, offline) << ")";
            }
            else if (setting.kind == SettingKind::toggle)
                description = setting.optionHelp;
            else
                description << juce::String (setting.range.start) << " to " << juce::String (setting.range.end) << " (default "
                            << juce::String (setting.defaultValue) << ")";

            help << helpLine (juce::String (setting.option) + " " + setting.optionValue, description);
        }

    return help;
}
} // namespace

juce::String usageText()
{
    // The settings block in the middle is generated from the table, but the other options are
    // written out by hand and have to be kept in step with parseCommandLine, as do the limits
    // quoted here, such as the 32 stems of kMaxStems.
    return R"(Usage: tessaloom [options] STEM...
  or:  tessaloom [options] --demo

Analyses how the stems of a mix mask each other, as the Tessaloom analyzer
would on the master with a tap on every stem, and prints the worst clashes
with advice. The master is the sum of the stems. Up to 32 stems (WAV, AIFF,
FLAC, Ogg Vorbis), all at one sample rate; shorter stems are padded with
silence, mono stems count as both channels, channels beyond two are ignored.

Stems and report:
  --name NAME             name of the next stem's track (default: file name)
  --demo                  analyse a built-in 30 s demo mix instead of files
  --tick A,B,...          tracks to compare, by name or number (default: the first 8)
  --focus TRACK           FOCUS: the track against all the others together
  --json FILE             also write the whole report as JSON to FILE
  --fail-on GRADE         exit 3 when a clash of GRADE or worse is flagged:
                          crowded or masking
  --png FILE              also draw the analyzer's screen at the end of the
                          song into FILE, as a PNG
  --png-scale 1|2         pixels per screen pixel (default 2, for sharp
                          high-density displays)
  --select N|none         the flagged entry selected on that screen, whose
                          advice the hint line shows (default 1)
  --at TIME               report the analysis as it stood at TIME of the
                          song (seconds, m:ss or m:ss.s) instead of at its end
  --timeline-step S       how often the timeline of the clashes looks at the
                          song, in seconds (default 1)
  --timeline-png FILE     also draw the timeline: the song across, the bands
                          up, each in the grade of its worst clash, and a
                          lane for each flagged clash lit where it is flagged
Analysis settings (the panel's names and values):
)" + settingsHelp() + R"(  Units and spaces may be left out ("2.9", "flattop").
Other:
  --                      ends the options: every argument after it is a stem
  --help, -h              print this help and exit
  --version               print the version and exit
--json - (or /dev/stdout) writes the JSON to standard output; the text report
then goes to standard error.

Exit codes: 0 done, 2 bad input (nothing written), 3 --fail-on matched,
1 an unexpected failure.
)";
}

} // namespace tsl::cli

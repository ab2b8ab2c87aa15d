/*
 * Turns a finished analysis into one JSON text. The tree of juce::var values is built from the
 * inside out: helpers copy arrays and name/value pairs, two larger ones write a flagged band and
 * the timeline, and the public function joins these with the snapshot's own figures and serialises
 * the whole once. The report is just read, so its snapshot must be filled beforehand. A focus,
 * timeline or stop time that does not apply becomes null under its usual key.
 */
#include "tools/cli/JsonReport.h"

#include "tools/cli/ClashSpans.h"
#include "tools/cli/CliError.h"
#include "tools/cli/SettingsText.h"
#include "ui/screen/AdviceSentences.h"

namespace tsl::cli
{
namespace
{
// Copies the first count values, as the snapshot's arrays come with separate counts of what is in
// use. The index is not checked, so count must not pass what values holds.
template <typename Values>
juce::var list (const Values& values, int count)
{
    juce::Array<juce::var> out;

    for (int i = 0; i < count; ++i)
        out.add (values[static_cast<size_t> (i)]);

    return out;
}

// The keys appear in the text in the order given here; a name given twice would keep the later
// value. The returned var owns the object by reference count.
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* dynamicObject = new juce::DynamicObject();

    for (const auto& [name, value] : properties)
        dynamicObject->setProperty (name, value);

    return dynamicObject;
}

// The keys come from settingsByName, so a setting added there reaches the JSON with no change
// here.
juce::var settingsObject (const EngineSettings& settings)
{
    auto* dynamicObject = new juce::DynamicObject();
    const auto names = settingsByName (settings);

    for (const auto& key : names.getAllKeys())
        dynamicObject->setProperty (key, names[key]);

    return dynamicObject;
}

juce::var flaggedObject (const AnalysisReport& report, const FlaggedBand& flagged)
{
    return object ({
        { "maskedSlot", flagged.maskedSlot },
        { "maskerSlot", flagged.maskerSlot },
        { "masked", ui::trackLabel (report.tracks, flagged.maskedSlot) },
        { "masker", ui::trackLabel (report.tracks, flagged.maskerSlot) },
        { "firstBand", flagged.firstBand },
        { "lastBand", flagged.lastBand },
        { "peakBand", flagged.peakBand },
        { "lowHz", flagged.lowHz },
        { "highHz", flagged.highHz },
        { "peakHz", flagged.peakHz },
        { "coverage", flagged.coverage },
        { "coveredFraction", flagged.coveredFraction },
        { "grade", flagged.grade },
        { "gradeName", gradeName (flagged.grade) },
        { "sameLevel", flagged.sameLevel },
        { "maskerSide", static_cast<int> (flagged.maskerSide) },
        { "caption", ui::flagCaption (report.tracks, flagged) },
        { "advice", ui::adviceSentence (report.tracks, flagged) },
    });
}
juce::var timelineObject (const AnalysisReport& report)
{
    const auto& run = report.run;
    const auto& timeline = run.timeline;

    // Without a timeline the result is a void var, which is written as null.
    if (timeline.empty())
        return {};

    juce::Array<juce::var> times, grades, flaggedPerStep, when;
    const auto& map = timeline.map;

    for (const auto& step : map.steps())
    {
        // A step is stamped with its end: with steps of 0.25 s, index 0 gives 0.25 and index 3
        // gives 1.0.
        times.add (static_cast<double> (step.index + 1) * map.stepSeconds);

        // Each step's grades as a string of digits, one per band: four steps a second of a
        // long song stay readable.
        juce::String digits;
        // A character's place is its band number, which holds while a grade is a single digit:
        // grades 0, 2 and 1 make "021".
        for (int band = 0; band < map.bandCount; ++band)
            digits << static_cast<int> (step.worstGrade[static_cast<size_t> (band)]);
        grades.add (digits);

        juce::Array<juce::var> entries;
        for (size_t i = 0; i < step.flaggedCount; ++i)
        {
            const auto& flagged = step.flagged[i];
            // The timeline tells a stem by its owner, slot + 1, so owner 3 is written as slot 2
            // and owner 0, which stands for no stem, as -1.
            entries.add (object ({
                { "maskedSlot", stemSlot (flagged.masked) },
                { "maskerSlot", stemSlot (flagged.masker) },
                { "firstBand", static_cast<int> (flagged.firstBand) },
                { "lastBand", static_cast<int> (flagged.lastBand) },
                { "grade", static_cast<int> (flagged.grade) },
            }));
        }
        // Added even when empty, so that times, worstGrade and flagged share one index per step.
        flaggedPerStep.add (entries);
    }

    // The load counts just the part that was read: for a 180 s song read to 60 s, 1.5 s of
    // following gives 0.025.
    const auto songSeconds = run.readToSeconds > 0.0 ? run.readToSeconds : run.audioSeconds;

    for (const auto& clash : clashSpans (*run.snapshot, timeline, songSeconds))
    {
        juce::Array<juce::var> spans;
        for (const auto& [from, to] : clash.spans)
            spans.add (juce::Array<juce::var> { from, to });
        when.add (object ({ { "entry", clash.entry }, { "spans", spans }, { "share", clash.share } }));
    }

    return object ({
        { "stepSeconds", map.stepSeconds },
        { "windowSeconds", map.windowSeconds },
        { "cpuLoad", songSeconds > 0.0 ? timeline.analysisSeconds / songSeconds : 0.0 },
        { "times", times },
        { "worstGrade", grades },
        { "flagged", flaggedPerStep },
        { "when", when },
    });
}
} // namespace

juce::String jsonReport (const AnalysisReport& report)
{
    const auto& run = report.run;
    const auto& snapshot = *run.snapshot;
    const auto bands = snapshot.bandCount;
    const auto stemCount = report.names.size();

    juce::Array<juce::var> stems;

    for (int i = 0; i < stemCount; ++i)
    {
        const auto slot = static_cast<size_t> (i);
        const auto loudest = run.loudestBand[slot];
        // The search for ticked stops at tickedCount, as the entries past it are not in use. A
        // silent stem has loudestBand -1, which must not become an index, so its frequency is
        // written as null.
        stems.add (object ({
            { "slot", i },
            { "name", report.names[i] },
            { "file", report.paths[i] },
            { "present", snapshot.slotPresent[slot] },
            { "ticked", std::find (snapshot.tickedSlots.begin(), snapshot.tickedSlots.begin() + snapshot.tickedCount, i) != snapshot.tickedSlots.begin() + snapshot.tickedCount },
            { "loudestBand", loudest },
            { "loudestBandHz", loudest >= 0 ? juce::var (snapshot.bandCentreHz[static_cast<size_t> (loudest)]) : juce::var() },
            { "levelDb", list (snapshot.slotLevelDb[slot], bands) },
        }));
    }

    juce::Array<juce::var> pairs;

    for (int pairIndex = 0; pairIndex < snapshot.pairCount; ++pairIndex)
    {
        const auto& pair = snapshot.pairs[static_cast<size_t> (pairIndex)];
        pairs.add (object ({
            { "slotA", pair.slotA },
            { "slotB", pair.slotB },
            { "coverageAB", list (pair.coverageAB, bands) },
            { "coverageBA", list (pair.coverageBA, bands) },
        }));
    }

    juce::Array<juce::var> pairWorst;

    // A square table: three stems give three rows of three values.
    for (int i = 0; i < stemCount; ++i)
        pairWorst.add (list (snapshot.pairWorst[static_cast<size_t> (i)], stemCount));

    juce::Array<juce::var> flagged;

    for (int i = 0; i < snapshot.flaggedCount; ++i)
        flagged.add (flaggedObject (report, snapshot.flagged[static_cast<size_t> (i)]));

    // Null unless focus is on and has a slot, so no label is looked up here for a negative slot.
    const auto focus = snapshot.focusOn && snapshot.focusSlot >= 0
                         ? object ({
                             { "slot", snapshot.focusSlot },
                             { "name", ui::trackLabel (report.tracks, snapshot.focusSlot) },
                             { "restLevelDb", list (snapshot.restLevelDb, bands) },
                             { "coverage", list (snapshot.focusCoverage, bands) },
                         })
                         : juce::var();

    // atSeconds is null when the song was read to its end, where readToSeconds keeps its default
    // of -1.
    const auto document = object ({
        { "program", "tessaloom" },
        { "version", TESSALOOM_VERSION },
        { "sampleRate", run.sampleRate },
        { "seconds", run.audioSeconds },
        { "hops", run.hops },
        { "atSeconds", run.readToSeconds > 0.0 ? juce::var (run.readToSeconds) : juce::var() },
        { "settings", settingsObject (report.settings) },
        { "fftSize", snapshot.fftSize },
        { "hopSize", snapshot.hopSize },
        { "binHz", snapshot.binHz },
        { "cpuLoad", snapshot.cpuLoad },
        { "bands", object ({
                       { "count", bands },
                       { "centreHz", list (snapshot.bandCentreHz, bands) },
                       { "lowHz", list (snapshot.bandLowHz, bands) },
                       { "highHz", list (snapshot.bandHighHz, bands) },
                   }) },
        { "ownLevelDb", list (snapshot.ownLevelDb, bands) },
        { "stems", stems },
        { "tickedSlots", list (snapshot.tickedSlots, snapshot.tickedCount) },
        { "pairs", pairs },
        { "focus", focus },
        { "pairWorst", pairWorst },
        { "gradeThresholds", list (snapshot.gradeThreshold, 3) },
        { "flagged", flagged },
        { "timeline", timelineObject (report) },
    });

    // Spread over several indented lines, with numbers cut to at most six decimal places.
    return juce::JSON::toString (document, false, 6) + "\n";
}

} // namespace tsl::cli

#include "tools/cli/JsonReport.h"

#include "tools/cli/ClashSpans.h"
#include "tools/cli/CliError.h"
#include "tools/cli/SettingsText.h"
#include "ui/screen/AdviceSentences.h"

namespace tsl::cli
{
namespace
{
template <typename Values>
juce::var list (const Values& values, int count)
{
    juce::Array<juce::var> out;

    for (int i = 0; i < count; ++i)
        out.add (values[static_cast<size_t> (i)]);

    return out;
}

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();

    for (const auto& [name, value] : properties)
        o->setProperty (name, value);

    return o;
}

juce::var settingsObject (const EngineSettings& settings)
{
    auto* o = new juce::DynamicObject();
    const auto names = settingsByName (settings);

    for (const auto& key : names.getAllKeys())
        o->setProperty (key, names[key]);

    return o;
}

juce::var flaggedObject (const AnalysisReport& report, const FlaggedBand& f)
{
    return object ({
        { "maskedSlot", f.maskedSlot },
        { "maskerSlot", f.maskerSlot },
        { "masked", ui::trackLabel (report.tracks, f.maskedSlot) },
        { "masker", ui::trackLabel (report.tracks, f.maskerSlot) },
        { "firstBand", f.firstBand },
        { "lastBand", f.lastBand },
        { "peakBand", f.peakBand },
        { "lowHz", f.lowHz },
        { "highHz", f.highHz },
        { "peakHz", f.peakHz },
        { "coverage", f.coverage },
        { "coveredFraction", f.coveredFraction },
        { "grade", f.grade },
        { "gradeName", gradeName (f.grade) },
        { "sameLevel", f.sameLevel },
        { "maskerSide", static_cast<int> (f.maskerSide) },
        { "caption", ui::flagCaption (report.tracks, f) },
        { "advice", ui::adviceSentence (report.tracks, f) },
    });
}
juce::var timelineObject (const AnalysisReport& report)
{
    const auto& run = report.run;
    const auto& timeline = run.timeline;

    if (timeline.times.empty())
        return {};

    juce::Array<juce::var> grades, flaggedPerStep, when;

    // Each step's grades as a string of digits, one per band: four steps a second of a
    // long song stay readable.
    for (const auto& step : timeline.worstGrade)
    {
        juce::String digits;
        for (const auto grade : step)
            digits << static_cast<int> (grade);
        grades.add (digits);
    }

    for (const auto& step : timeline.flagged)
    {
        juce::Array<juce::var> entries;
        for (const auto& f : step)
            entries.add (object ({
                { "maskedSlot", f.maskedSlot },
                { "maskerSlot", f.maskerSlot },
                { "firstBand", f.firstBand },
                { "lastBand", f.lastBand },
                { "grade", f.grade },
            }));
        flaggedPerStep.add (entries);
    }

    const auto songSeconds = run.readToSeconds > 0.0 ? run.readToSeconds : run.audioSeconds;

    for (const auto& clash : clashSpans (*run.snapshot, timeline, songSeconds))
    {
        juce::Array<juce::var> spans;
        for (const auto& [from, to] : clash.spans)
            spans.add (juce::Array<juce::var> { from, to });
        when.add (object ({ { "entry", clash.entry }, { "spans", spans }, { "share", clash.share } }));
    }

    return object ({
        { "stepSeconds", timeline.stepSeconds },
        { "windowSeconds", timeline.windowSeconds },
        { "cpuLoad", songSeconds > 0.0 ? timeline.analysisSeconds / songSeconds : 0.0 },
        { "times", list (timeline.times, static_cast<int> (timeline.times.size())) },
        { "worstGrade", grades },
        { "flagged", flaggedPerStep },
        { "when", when },
    });
}
} // namespace

juce::String jsonReport (const AnalysisReport& report)
{
    const auto& run = report.run;
    const auto& s = *run.snapshot;
    const auto bands = s.bandCount;
    const auto stemCount = report.names.size();

    juce::Array<juce::var> stems;

    for (int i = 0; i < stemCount; ++i)
    {
        const auto slot = static_cast<size_t> (i);
        const auto loudest = run.loudestBand[slot];
        stems.add (object ({
            { "slot", i },
            { "name", report.names[i] },
            { "file", report.paths[i] },
            { "present", s.slotPresent[slot] },
            { "ticked", std::find (s.tickedSlots.begin(), s.tickedSlots.begin() + s.tickedCount, i) != s.tickedSlots.begin() + s.tickedCount },
            { "loudestBand", loudest },
            { "loudestBandHz", loudest >= 0 ? juce::var (s.bandCentreHz[static_cast<size_t> (loudest)]) : juce::var() },
            { "levelDb", list (s.slotLevelDb[slot], bands) },
        }));
    }

    juce::Array<juce::var> pairs;

    for (int p = 0; p < s.pairCount; ++p)
    {
        const auto& pair = s.pairs[static_cast<size_t> (p)];
        pairs.add (object ({
            { "slotA", pair.slotA },
            { "slotB", pair.slotB },
            { "coverageAB", list (pair.coverageAB, bands) },
            { "coverageBA", list (pair.coverageBA, bands) },
        }));
    }

    juce::Array<juce::var> pairWorst;

    for (int i = 0; i < stemCount; ++i)
        pairWorst.add (list (s.pairWorst[static_cast<size_t> (i)], stemCount));

    juce::Array<juce::var> flagged;

    for (int i = 0; i < s.flaggedCount; ++i)
        flagged.add (flaggedObject (report, s.flagged[static_cast<size_t> (i)]));

    const auto focus = s.focusOn && s.focusSlot >= 0
                         ? object ({
                             { "slot", s.focusSlot },
                             { "name", ui::trackLabel (report.tracks, s.focusSlot) },
                             { "restLevelDb", list (s.restLevelDb, bands) },
                             { "coverage", list (s.focusCoverage, bands) },
                         })
                         : juce::var();

    const auto document = object ({
        { "program", "tessaloom" },
        { "version", TESSALOOM_VERSION },
        { "sampleRate", run.sampleRate },
        { "seconds", run.audioSeconds },
        { "hops", run.hops },
        { "atSeconds", run.readToSeconds > 0.0 ? juce::var (run.readToSeconds) : juce::var() },
        { "settings", settingsObject (report.settings) },
        { "fftSize", s.fftSize },
        { "hopSize", s.hopSize },
        { "binHz", s.binHz },
        { "cpuLoad", s.cpuLoad },
        { "bands", object ({
                       { "count", bands },
                       { "centreHz", list (s.bandCentreHz, bands) },
                       { "lowHz", list (s.bandLowHz, bands) },
                       { "highHz", list (s.bandHighHz, bands) },
                   }) },
        { "ownLevelDb", list (s.ownLevelDb, bands) },
        { "stems", stems },
        { "tickedSlots", list (s.tickedSlots, s.tickedCount) },
        { "pairs", pairs },
        { "focus", focus },
        { "pairWorst", pairWorst },
        { "gradeThresholds", list (s.gradeThreshold, 3) },
        { "flagged", flagged },
        { "timeline", timelineObject (report) },
    });

    return juce::JSON::toString (document, false, 6) + "\n";
}

} // namespace tsl::cli

/*
 * Builds the analysis report as one plain-text string for a terminal. textReport writes the
 * heading and the settings line, then passes the same string to four helpers in turn, and each
 * appends its own section. They read the run's snapshot, which must not be null. The sections on
 * moments and on pairs are left out when there is nothing to show in them. A clash's number is its
 * place in the flagged list plus one, so FLAGGED and WHEN can be matched by it.
 */
#include "tools/cli/TextReport.h"

#include "tools/cli/ClashSpans.h"
#include "tools/cli/SettingsText.h"
#include "tools/cli/SongTime.h"
#include "ui/screen/AdviceSentences.h"
#include "ui/screen/ValueFormatting.h"

namespace tsl::cli
{
namespace
{
constexpr int kNameWidth = 12;

// A control character in a stem's name (a tab, an escape) would break the tables or drive
// the terminal; it is shown as an escape: "\x1B".
juce::String printable (const juce::String& text)
{
    juce::String out;

    for (auto character = text.getCharPointer(); ! character.isEmpty(); ++character)
    {
        const auto symbol = *character;

        // Padding keeps two digits for small codes: a tab (9) becomes "\x09". Symbols above 0x7f
        // pass through unchanged, so accented names stay readable.
        if (symbol < 0x20 || symbol == 0x7f)
            out << "\\x" << juce::String::toHexString (static_cast<int> (symbol)).paddedLeft ('0', 2).toUpperCase();
        else
            out << juce::String::charToString (symbol);
    }

    return out;
}

// The result is exactly width characters and ends in a space, so neighbouring cells never touch.
// At width 8, a 7-letter name gains one space, while an 8-letter one is cut to 7 letters and a
// space. Escaping comes first because it lengthens the text: a tab counts as four characters here.
juce::String column (const juce::String& raw, int width)
{
    const auto text = printable (raw);
    return text.length() >= width ? text.substring (0, width - 1) + " " : text.paddedRight (' ', width);
}

void addFlagged (juce::String& out, const AnalysisReport& report)
{
    const auto& snapshot = *report.run.snapshot;
    out << "FLAGGED\n";

    if (snapshot.flaggedCount == 0)
    {
        // The screen's words for an empty list.
        out << "  " << (snapshot.tickedCount > 1 || snapshot.focusOn ? "Nothing flagged at this sensitivity." : "Tick two tracks to compare them.") << "\n";
        return;
    }

    // flaggedCount, not the size of the flagged array, says how many entries are valid.
    for (int i = 0; i < snapshot.flaggedCount; ++i)
    {
        const auto& flagged = snapshot.flagged[static_cast<size_t> (i)];
        out << juce::String (i + 1).paddedLeft (' ', 3) << "  " << column (ui::formatRange (flagged.lowHz, flagged.highHz), 18)
            << column (ui::flagCaption (report.tracks, flagged), 30) << (ui::formatPercentage (flagged.coveredFraction) + "%").paddedLeft (' ', 4)
            << "  " << gradeName (flagged.grade) << "\n"
            << "     " << printable (ui::adviceSentence (report.tracks, flagged)) << "\n";
    }
}

void addWhen (juce::String& out, const AnalysisReport& report)
{
    const auto& run = report.run;
    const auto& snapshot = *run.snapshot;

    if (run.timeline.empty() || snapshot.flaggedCount == 0)
        return;

    // A run read up to a chosen moment counts as a song of that length; 0 means the whole audio
    // was read. The timeline picture picks its length the same way, so both ask clashSpans for the
    // same spans.
    const auto songSeconds = run.readToSeconds > 0.0 ? run.readToSeconds : run.audioSeconds;
    out << "\nWHEN  where in the song each clash is flagged, with a " << ui::formatOneDecimal (static_cast<float> (run.timeline.map.windowSeconds))
        << " s moving window\n";

    for (const auto& when : clashSpans (snapshot, run.timeline, songSeconds))
    {
        const auto& flagged = snapshot.flagged[static_cast<size_t> (when.entry)];
        out << juce::String (when.entry + 1).paddedLeft (' ', 3) << "  " << column (ui::flagCaption (report.tracks, flagged), 30);

        // A clash can be flagged over the whole song and yet in no single window, so an empty list
        // of spans gets words of its own instead of a blank line.
        if (when.spans.empty())
        {
            out << "in no " << ui::formatOneDecimal (static_cast<float> (run.timeline.map.windowSeconds))
                << " s window on its own: it adds up over the song\n";
            continue;
        }

        out << ui::formatSongSpans (when.spans) << "   (" << ui::formatPercentage (static_cast<float> (when.share)) << " % of the song)\n";
    }
}

void addPairs (juce::String& out, const AnalysisReport& report)
{
    const auto& snapshot = *report.run.snapshot;

    if (snapshot.tickedCount < 2)
        return;

    out << "\nPAIRS  worst coverage of each pair of ticked tracks, either way\n";
    // The two extra spaces match the indent of each row below, so the column heads stand over
    // their figures.
    auto header = juce::String().paddedRight (' ', kNameWidth + 2);

    for (int j = 0; j < snapshot.tickedCount; ++j)
        header << column (ui::trackLabel (report.tracks, snapshot.tickedSlots[static_cast<size_t> (j)]), 8);

    out << header.trimEnd() << "\n";

    for (int i = 0; i < snapshot.tickedCount; ++i)
    {
        // pairWorst is indexed by track slot, not by position among the ticked tracks. With slots
        // 0 and 3 ticked, the second row reads pairWorst[3][0].
        const auto rowSlot = static_cast<size_t> (snapshot.tickedSlots[static_cast<size_t> (i)]);
        auto row = "  " + column (ui::trackLabel (report.tracks, static_cast<int> (rowSlot)), kNameWidth);

        for (int j = 0; j < snapshot.tickedCount; ++j)
        {
            const auto b = static_cast<size_t> (snapshot.tickedSlots[static_cast<size_t> (j)]);
            row << column (rowSlot == b ? juce::String ("-") : ui::formatPercentage (snapshot.pairWorst[rowSlot][b]) + "%", 8);
        }

        out << row.trimEnd() << "\n";
    }
}

void addLoudest (juce::String& out, const AnalysisReport& report)
{
    const auto& snapshot = *report.run.snapshot;
    out << "\nLOUDEST BAND  of each stem at the end of the song\n";

    for (size_t slot = 0; slot < report.run.loudestBand.size(); ++slot)
    {
        // A negative band means there is none. It is raised to 0 just so that the level lookup
        // stays inside the array; the test below looks at the original value and prints "silent".
        const auto band = static_cast<size_t> (std::max (0, report.run.loudestBand[slot]));
        const auto level = snapshot.slotLevelDb[slot][band];
        out << "  " << column (report.names[static_cast<int> (slot)], kNameWidth);

        // At the floor of the dB scale a stem is silent and has no loudest band.
        if (report.run.loudestBand[slot] < 0 || level <= -119.5f)
            out << "silent\n";
        else
            out << column (ui::formatFrequency (snapshot.bandCentreHz[band]), 9) << ui::formatOneDecimal (level) << " dB\n";
    }
}
} // namespace

juce::String textReport (const AnalysisReport& report)
{
    const auto& run = report.run;
    const auto& snapshot = *run.snapshot;
    juce::String out;

    out << "Tessaloom analysis of " << report.names.size() << (report.names.size() == 1 ? " stem, " : " stems, ") << ui::formatOneDecimal (static_cast<float> (run.audioSeconds))
        << " s at " << juce::String (juce::roundToInt (run.sampleRate)) << " Hz";

    if (run.readToSeconds > 0.0)
        out << ", as it stood at " << formatSongTime (run.readToSeconds);

    if (snapshot.focusOn && snapshot.focusSlot >= 0)
        out << ", FOCUS on " << printable (ui::trackLabel (report.tracks, snapshot.focusSlot));

    // The blank line before FLAGGED is written here, while the later sections each begin with
    // their own line break. A section that is left out therefore leaves no gap behind.
    out << "\nSettings: " << settingsLine (report.settings) << "\n\n";

    addFlagged (out, report);
    addWhen (out, report);
    addPairs (out, report);
    addLoudest (out, report);
    return out;
}

} // namespace tsl::cli

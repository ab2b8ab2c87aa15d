/*
 * Holds the explanations shown in the help readout and finds one by its key. Panel::showHelpOf
 * looks up the text for the part under the mouse or with the focus, and a key's accessibility
 * handler gives the same text to screen readers, so a change of wording reaches both. The table is
 * constant and the lookup keeps no state, so calls can come in any order.
 */
#include "ui/HelpTexts.h"

#include <array>
#include <utility>

namespace tsl::ui
{
namespace
{
// Each row is a key and its text. The size is written out: a row beyond 30 does not compile, while
// removing one without lowering the number leaves a last pair of null pointers for the lookup to
// compare against. Keep the texts in plain ASCII, because juce::String asserts in debug builds
// when built from a const char* with other bytes. Texts that describe behaviour must follow the
// code: "aud" matches Panel::auditionPressed, where Shift latches and another press releases.
const std::array<std::pair<const char*, const char*>, 30> helpTexts { {
    { "sens", "How readily overlap is flagged. Higher marks more bands as crowded or masking; lower keeps only the worst." },
    { "range", "How far below a track's loudest band its content still counts. Raise it to include quiet tails and harmonics." },
    { "floor", "Anything quieter than this is ignored on both tracks, so noise and reverb tails never raise a flag." },
    { "weight", "FLAT treats every frequency alike. LOW is stricter below 250 Hz and lenient above 6 kHz. LOUD weights each region by how loud it sounds." },
    { "precision", "Sets resolution, time resolution, bands, window and multi-res together. DRAFT is light; MAX separates bass notes 3 Hz apart and uses the most CPU." },
    { "multires", "A long window for the lows and shorter ones for mids and highs: fine pitch detail in the bass, fast response on top." },
    { "spread", "How far a loud sound masks its neighbours. OFF compares a band only with the same band. CRIT follows the ear's critical bands. WIDE assumes loud playback." },
    { "speed", "How fast the traces move. It does not change what is flagged." },
    { "drange", "Height of the graph in dB." },
    { "audMode", "While auditioning a flagged band: A plays the track being covered, B the track covering it, A+B both." },
    { "audBand", "BAND plays only the selected frequency range. FULL plays the tracks full range." },
    { "focus", "ON compares the first ticked track against every other tap added together, to find what is burying it." },
    { "role", "TAP goes on each track you want to monitor. ANALYZER goes on the master and shows them all." },
    { "roleT", "TAP goes on each track you want to monitor. ANALYZER goes on the master and shows them all." },
    { "integ", "How long clashes are averaged. HOLD keeps adding up until RESET, so you can play the whole song and read the worst spots afterwards." },
    { "res", "Frequency resolution in the lows. Finer separates bass notes that are close together, but reacts more slowly." },
    { "rate", "How often the analysis runs. Shorter catches brief hits, such as a kick landing on a bass note." },
    { "bands", "Width of each analysis band. Narrow bands show exactly where to cut; wide ones are steadier to read." },
    { "window", "Blackman-Harris and Kaiser stop a loud note leaking into its neighbours. Hann separates close notes better but leaks. Flat Top reads level most accurately." },
    { "channel", "Which part of the stereo signal is compared. MID and SIDE show clashes that only exist in the centre or at the sides." },
    { "reset", "Clears the clash history and the song's map. Use it with HOLD before a new pass through the song." },
    { "aud", "Hold to hear only the ticked tracks through the master. Shift-click to latch, click again to release. It is never active during an export." },
    { "none", "Untick every track." },
    { "worst", "Tick the two tracks that clash most right now." },
    { "song", "Shows when in the song each flagged clash happens, as the host last played each passage. Press again for the moment. RESET clears it." },
    { "trackKey", "Tick to put this track on the screen. The first track you tick is A, and the focus track." },
    { "strip", "Drag up or down to trim this track until it matches its fader. Double-click for 0 dB. The bar shows its level after trim." },
    { "trim", "Set this to the track's fader value, so the analyzer sees the level that actually reaches the mix. The audio passing through is never changed." },
    { "mute", "SKIP leaves this track out of the analysis. Its audio is not affected either way." },
    { "link", "Where taps and the analyzer meet. HOST: this host process and plug-in format only. A to D: every Tessaloom on this computer set to the same letter, in any host process or format. Use a letter when your host runs plug-ins bridged, sandboxed or in processes of their own, or when you mix VST3 and LV2." },
} };
} // namespace

// Compares by content and case, so "audMode" is found but "audmode" is not. The first matching row
// wins, which would hide a later row with the same key; two keys that need the same words, such as
// "role" and "roleT", have a row each.
juce::String helpTextFor (const juce::String& key)
{
    for (const auto& [k, text] : helpTexts)
        if (key == k)
            return text;

    // An unknown key is not treated as an error: the caller gets an empty string, and the panel
    // then shows the title without an explanation.
    return {};
}

} // namespace tsl::ui

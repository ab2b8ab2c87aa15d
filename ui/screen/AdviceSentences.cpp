/*
 * Turns one flagged clash into the words shown for it: a label for each track, a short caption and
 * a longer sentence of advice. The caption and the advice test the same cases in the same order,
 * first a masker that is the rest, then equal levels, then one track over another, so both tell
 * the same story about a band.
 */
#include "ui/screen/AdviceSentences.h"

#include "ui/screen/ValueFormatting.h"

namespace tsl::ui
{
namespace
{
// Below this peak frequency a clash is worth ducking: kick against bass, not keys against lead.
constexpr float kDuckingBelowHz = 160.0f;
} // namespace

juce::String trackLabel (const TrackTable& tracks, int slot)
{
    if (slot < 0)
        return "the rest";

    // A slot past the end of the table and an entry without a name both fall through to the
    // numbered label. That label counts from one: slot 2 reads "Tap 3".
    if (slot < static_cast<int> (tracks.size()) && tracks[static_cast<size_t> (slot)].name.isNotEmpty())
        return tracks[static_cast<size_t> (slot)].name;

    return "Tap " + juce::String (slot + 1);
}

juce::String flagCaption (const TrackTable& tracks, const FlaggedBand& flagged)
{
    const auto masked = trackLabel (tracks, flagged.maskedSlot);

    if (flagged.maskerSlot < 0)
        return masked + " under the rest";

    const auto masker = trackLabel (tracks, flagged.maskerSlot);

    if (flagged.sameLevel)
        return masked + " and " + masker + " fighting";

    return masked + " under " + masker;
}

juce::String adviceSentence (const TrackTable& tracks, const FlaggedBand& flagged)
{
    const auto masked = trackLabel (tracks, flagged.maskedSlot);
    const auto range = formatRange (flagged.lowHz, flagged.highHz);
    const auto percent = formatPercentage (flagged.coveredFraction);

    // With no single masker there is nothing to cut, so this case returns before any peak or
    // filter advice is put together.
    if (flagged.maskerSlot < 0)
        return masked + " is covered by the other tracks " + percent + "% of the time it plays in " + range
             + ". Tick the others one at a time, or press WORST, to find which track does it.";

    const auto masker = trackLabel (tracks, flagged.maskerSlot);
    const auto peak = formatFrequency (flagged.peakHz);

    if (flagged.sameLevel)
        return masked + " and " + masker + " sit at the same level in " + range
             + ". Decide which one owns it and cut the other 2 to 4 dB around " + peak + ".";

    auto sentence = masked + " is covered by " + masker + " " + percent + "% of the time it plays in " + range
                  + ". Cut " + masker + " around " + peak;

    // The masker's loudest band lies above the run: it can be high-passed; below: low-passed.
    if (flagged.maskerSide < 0)
        sentence << ", or high-pass it above " << formatFrequency (flagged.highHz);
    else if (flagged.maskerSide > 0)
        sentence << ", or low-pass it below " << formatFrequency (flagged.lowHz);

    // Added after either filter clause, so a low clash can end with three remedies. A peak of
    // exactly 160 Hz gets no ducking advice.
    if (flagged.peakHz < kDuckingBelowHz)
        sentence << ", or duck it from " << masked;

    return sentence + ".";
}

} // namespace tsl::ui

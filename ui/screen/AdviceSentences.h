#pragma once

#include "engine/FlaggedBand.h"
#include "ui/TrackInfo.h"

namespace tsl::ui
{

/** The display name of a slot's track: its name, else "Tap N"; a negative slot is "the rest". */
juce::String trackLabel (const TrackTable& tracks, int slot);

/** The one-line caption of a flagged clash: "Bass under Kick", "Bass and Kick fighting", "Keys under the rest". */
juce::String flagCaption (const TrackTable& tracks, const FlaggedBand& flagged);

/** One sentence of advice for a flagged clash: who covers whom, how often, where, and what to cut. */
juce::String adviceSentence (const TrackTable& tracks, const FlaggedBand& flagged);

} // namespace tsl::ui

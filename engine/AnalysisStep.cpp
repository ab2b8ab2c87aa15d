/*
 * Carries an engine through one hop: it opens the hop, resets slots whose owner has changed, has
 * the windows analysed and closes with the assessment. run() reads the audio itself, while
 * follow() copies the results of a leader that has already run the same step, then integrates them
 * with its own engine's settings.
 */
#include "engine/AnalysisStep.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tsl
{

void AnalysisStep::run (AnalysisEngine& engine, StepSource& source, TrackWorkers* workers) noexcept
{
    // Traces, excitation and sums decay towards zero on silent tracks: flushed
    // as on the audio thread, whichever thread runs the step.
    const juce::ScopedNoDenormals noDenormals;
    engine.beginHop();

    // The source must keep its windows because otherwise each readTrack ends the life of the
    // window before. The worker number goes into the engine, hence the limit of trackWorkers.
    const auto sideBySide = workers != nullptr && workers->count() > 1 && workers->count() <= engine.trackWorkers && source.keepsWindows();
    int count = 0;

    for (int slot = 0; slot < AnalysisEngine::kNumSlots; ++slot)
    {
        StepSource::Track track;

        if (! source.readTrack (slot, track))
            continue;

        auto& owner = owners[static_cast<size_t> (slot)];

        // The reset has to precede the analysis, since resetSlot also clears the slot's band
        // powers.
        if (track.owner != owner)
        {
            engine.resetSlot (slot);
            owner = track.owner;
        }

        if (sideBySide)
            pending[static_cast<size_t> (count++)] = { slot, track };
        else
            engine.analyseTrack (slot, track.left, track.right, track.gain);
    }

    const float* left = nullptr;
    const float* right = nullptr;
    source.readOwnInput (left, right);

    if (sideBySide)
    {
        // The own input is one more item, after the tracks.
        auto analyse = [&] (int item, int worker)
        {
            if (item == count)
            {
                engine.analyseOwnInput (left, right, worker);
                return;
            }

            const auto& [slot, track] = pending[static_cast<size_t> (item)];
            engine.analyseTrack (slot, track.left, track.right, track.gain, worker);
        };

        // With three tracks, items 0 to 2 are the tracks and item 3 is the own input.
        workers->forEach (count + 1, analyse);
    }
    else
        engine.analyseOwnInput (left, right);

    engine.assess();
}

void AnalysisStep::follow (AnalysisEngine& engine, const AnalysisEngine& leader, const AnalysisStep& leaderStep) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    engine.beginHop();

    for (size_t slot = 0; slot < owners.size(); ++slot)
    {
        if (owners[slot] != leaderStep.owners[slot])
        {
            engine.resetSlot (static_cast<int> (slot));
            owners[slot] = leaderStep.owners[slot];
        }
    }

    engine.takeLevels (leader);
    engine.integrate();
}

} // namespace tsl

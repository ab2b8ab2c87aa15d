#include "engine/AnalysisStep.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tsl
{

void AnalysisStep::run (AnalysisEngine& engine, StepSource& source) noexcept
{
    // Traces, excitation and sums decay towards zero on silent tracks: flushed
    // as on the audio thread, whichever thread runs the step.
    const juce::ScopedNoDenormals noDenormals;
    engine.beginHop();

    for (int slot = 0; slot < AnalysisEngine::kNumSlots; ++slot)
    {
        StepSource::Track track;

        if (! source.readTrack (slot, track))
            continue;

        auto& owner = owners[static_cast<size_t> (slot)];

        if (track.owner != owner)
        {
            engine.resetSlot (slot);
            owner = track.owner;
        }

        engine.analyseTrack (slot, track.left, track.right, track.gain);
    }

    const float* left = nullptr;
    const float* right = nullptr;
    source.readOwnInput (left, right);
    engine.analyseOwnInput (left, right);
    engine.assess();
}

} // namespace tsl

/*
 * Serves the analyzer screen from the processor: snapshot, ticks, settings and the audition
 * selection are passed straight through, and nothing is kept here between calls. The held flag and
 * the audition band are atomics, loaded afresh on each call.
 */
#include "ui/ProcessorScreenHost.h"

namespace tsl::ui
{

void ProcessorScreenHost::copySnapshot (tsl::AnalysisSnapshot& destination) const
{
    processor.copySnapshot (destination);
}

bool ProcessorScreenHost::isTicked (uint64_t ownerUid) const
{
    return processor.isTicked (ownerUid);
}

void ProcessorScreenHost::setTicked (uint64_t ownerUid, bool ticked)
{
    processor.setTicked (ownerUid, ticked);
}

bool ProcessorScreenHost::isAuditionHeld() const
{
    return processor.auditionHeld.load();
}

float ProcessorScreenHost::levelRangeChoice() const
{
    // Looked up by ID on each call; the ID must exist in the tree, or the pointer is null.
    return processor.parameters.getRawParameterValue (ParamIds::drange)->load();
}

float ProcessorScreenHost::auditionBandChoice() const
{
    return processor.live.audBand->load();
}

tsl::EngineSettings ProcessorScreenHost::engineSettings() const
{
    return processor.readEngineSettings();
}

void ProcessorScreenHost::setAuditionSelection (float lowHz, float highHz, uint64_t trackA, uint64_t trackB)
{
    processor.setAuditionSelection ({ lowHz, highHz, trackA, trackB });
}

} // namespace tsl::ui

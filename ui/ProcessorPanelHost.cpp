/*
 * Connects the panel to the processor: requests from the panel go straight through to it, and its
 * state comes back as plain values. Two methods do more than forward. readTracks turns the shared
 * registry's slots into a table the panel can show without further checks on flags, colours or
 * meter levels, and songMap keeps a copy that it renews only when the processor's version number
 * changes.
 */
#include "ui/ProcessorPanelHost.h"

#include <algorithm>
#include <cmath>

namespace tsl::ui
{
namespace
{
constexpr int kTrackColours = TessaloomProcessor::kNumColours;
/** A meter reads at most +24 dB full scale. */
constexpr float kLoudestMeterLevel = 16.0f;
} // namespace

// The two limits are declared separately; changing one without the other stops the build here.
static_assert (PanelHost::kMaxNameLength == TessaloomProcessor::kMaxNameLength);

void ProcessorPanelHost::copySnapshot (tsl::AnalysisSnapshot& destination) const
{
    processor.copySnapshot (destination);
}

bool ProcessorPanelHost::isTicked (uint64_t ownerUid) const
{
    return processor.isTicked (ownerUid);
}

void ProcessorPanelHost::setTicked (uint64_t ownerUid, bool ticked)
{
    processor.setTicked (ownerUid, ticked);
}

bool ProcessorPanelHost::isAuditionHeld() const
{
    return processor.isAuditionHeld();
}

float ProcessorPanelHost::levelRangeChoice() const
{
    // The raw value is in the parameter's own range, not normalised to 0..1. The lookup's result
    // is dereferenced at once, so the ID must belong to a registered parameter.
    return processor.getParameterState().getRawParameterValue (ParamIds::drange)->load();
}

float ProcessorPanelHost::auditionBandChoice() const
{
    return processor.getLiveValues().audBand->load();
}

tsl::EngineSettings ProcessorPanelHost::engineSettings() const
{
    return processor.readEngineSettings();
}

void ProcessorPanelHost::setAuditionSelection (float lowHz, float highHz, uint64_t trackA, uint64_t trackB)
{
    processor.setAuditionSelection ({ lowHz, highHz, trackA, trackB });
}

juce::RangedAudioParameter* ProcessorPanelHost::parameter (const juce::String& id)
{
    // Null when no parameter has this ID.
    return processor.getParameterState().getParameter (id);
}

bool ProcessorPanelHost::isAnalyzer() const
{
    return TessaloomProcessor::isOn (processor.getLiveValues().role);
}

void ProcessorPanelHost::readTracks (TrackTable& table) const
{
    const auto& registry = processor.getRegistry();
    // Read once, so that every slot's liveness is judged against the same moment.
    const auto now = registry.nowMs();
    // The table's size is a literal in its own header, while the loop below runs to the registry's
    // count and indexes both.
    static_assert (std::tuple_size_v<TrackTable> == TapRegistry::kNumSlots);

    for (int index = 0; index < TapRegistry::kNumSlots; ++index)
    {
        const auto& slot = registry.slot (index);
        auto& entry = table[static_cast<size_t> (index)];
        // Read as outside input: a group's slots may hold anything another process wrote.
        entry.occupied = slot.active.load() != 0;
        entry.live = entry.occupied && registry.isLive (index, now);
        entry.ownerUid = entry.occupied ? slot.ownerUid.load() : 0;
        // C++'s remainder keeps the sign of a negative index, so the count is added and the
        // remainder taken again. With 8 colours, -1 gives -1, then 7; 9 gives 1, then 9, then 1.
        entry.colourIndex = ((slot.colourIndex.load() % kTrackColours) + kTrackColours) % kTrackColours;
        entry.trimDb = slot.trimDbRead();
        // Loaded once, so that the value tested is the value clamped even if the tap writes in
        // between.
        const auto level = slot.meterLevel.load();
        // std::clamp hands NaN back unchanged, so the finite test has to come first. A level of 20
        // shows as 16, -1 as 0, and infinity as 0 rather than as the loudest.
        entry.meterLevel = entry.live && std::isfinite (level) ? std::clamp (level, 0.0f, kLoudestMeterLevel) : 0.0f;

        // A name that cannot be read whole, or is no name, leaves the one shown.
        if (entry.occupied)
            registry.readName (index, entry.name);
    }
}

std::atomic<float>& ProcessorPanelHost::pendingTrim (int slot)
{
    // A reference into the registry's own slot, not a copy: a store through it is the request to
    // the tap.
    return processor.getRegistry().slot (slot).pendingTrim;
}

void ProcessorPanelHost::setAuditionHeld (bool held)
{
    processor.setAuditionHeld (held);
}

std::shared_ptr<const tsl::SongMap> ProcessorPanelHost::songMap() const
{
    // The version is read before the map is copied. If the map goes from version 4 to 5 in
    // between, the copy is filed under 4 and the next call copies again; read afterwards, the
    // version could mark an old copy as current.
    if (const auto version = processor.songMapVersion(); song == nullptr || version != songVersion)
    {
        // A new object for each change, so whoever still holds the earlier pointer keeps a map
        // that does not alter under them.
        auto copy = std::make_shared<tsl::SongMap>();
        processor.copySongMap (*copy);
        song = std::move (copy);
        songVersion = version;
    }

    return song;
}

void ProcessorPanelHost::requestReset()
{
    processor.requestReset();
}

int ProcessorPanelHost::currentPrecision() const
{
    return processor.currentPrecision();
}

void ProcessorPanelHost::applyPrecision (int preset)
{
    processor.applyPrecision (preset);
}

juce::String ProcessorPanelHost::trackName() const
{
    return processor.getTrackName();
}

void ProcessorPanelHost::setTrackName (const juce::String& name)
{
    processor.setTrackName (name, true);
}

int ProcessorPanelHost::colourIndex() const
{
    return processor.getColourIndex();
}

void ProcessorPanelHost::setColour (int index)
{
    processor.setColour (index);
}

float ProcessorPanelHost::meterLevel() const
{
    return processor.getMeterLevel();
}

float ProcessorPanelHost::trimDb() const
{
    return processor.getLiveValues().trim->load();
}

bool ProcessorPanelHost::isLinked() const
{
    return processor.isLinked();
}

int ProcessorPanelHost::linkGroup() const
{
    return static_cast<int> (processor.getLinkGroup());
}

void ProcessorPanelHost::setLinkGroup (int group)
{
    processor.setLinkGroup (linkGroupAt (group));
}

juce::String ProcessorPanelHost::linkProblem() const
{
    return processor.getLinkProblem();
}

} // namespace tsl::ui

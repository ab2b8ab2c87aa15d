#include "plugin/TessaloomProcessor.h"

#include "engine/AnalysisStep.h"
#include "engine/SnapshotBuilder.h"

#include <cmath>

namespace
{
constexpr int kMaxBacklogHops = 4;
constexpr double kPublishSeconds = 0.03;
constexpr double kLoadWindowSeconds = 0.5;
constexpr float kSampleRateToleranceHz = 1.0f;

/** The live taps of the registry at the analyzer's rate, and the analyzer's
    own input, each read into the one pair of scratch windows in turn. */
class LiveTaps : public tsl::StepSource
{
public:
    LiveTaps (TapRegistry& registryIn, const TapRingBuffer& own, std::vector<float>& leftIn, std::vector<float>& rightIn, double rateIn, uint32_t nowIn)
        : registry (registryIn), ownRing (own), left (leftIn), right (rightIn), rate (rateIn), nowMs (nowIn)
    {
    }

    bool readTrack (int index, Track& track) noexcept override
    {
        if (index >= TapRegistry::kNumSlots || ! registry.isLive (index, nowMs))
            return false;

        auto& slot = registry.slot (index);

        // Read as outside input: a rate that is no number is no match.
        if (! (std::abs (slot.sampleRate.load (std::memory_order_relaxed) - static_cast<float> (rate)) <= kSampleRateToleranceHz))
            return false;

        slot.ring.readLatest (static_cast<int> (left.size()), left.data(), right.data(),
                                                               slot.firstFrame.load (std::memory_order_relaxed));
        slot.lastReadMs.store (nowMs, std::memory_order_relaxed);
        track = { slot.ownerUid.load (std::memory_order_acquire), left.data(), right.data(),
                  slot.trimGainRead() };
        return true;
    }

    void readOwnInput (const float*& l, const float*& r) noexcept override
    {
        ownRing.readLatest (static_cast<int> (left.size()), left.data(), right.data());
        l = left.data();
        r = right.data();
    }

private:
    TapRegistry& registry;
    const TapRingBuffer& ownRing;
    std::vector<float>& left;
    std::vector<float>& right;
    const double rate;
    const uint32_t nowMs;
};
} // namespace

bool TessaloomProcessor::runHop()
{
    if (engine == nullptr)
        return false;

    const auto settings = readEngineSettings();
    const auto rate = sampleRate.load();

    if (engine->needsReconfigure (rate, settings))
    {
        // The new layout plans its transforms; while the planner is busy
        // measuring, the step is left for the next turn rather than waited for.
        const std::unique_lock<std::recursive_mutex> planning (tsl::FftPlanner::lock(), std::try_to_lock);

        if (! planning.owns_lock())
            return false;

        engine->reconfigure (rate, settings);
        songRecorder->prepare (rate, settings);
        songFollowing = false;
        scratchLeft.assign (static_cast<size_t> (engine->mainFftSize), 0.0f);
        scratchRight.assign (static_cast<size_t> (engine->mainFftSize), 0.0f);
        // The backlog is dropped: analysis restarts from the newest input.
        ownReadPosition = ownRing->getWriteCount();
        analysisStep.reset();
        busySeconds = 0.0;
        loadWindowStart = juce::Time::getHighResolutionTicks();
    }

    engine->updateSettings (settings);

    if (resetRequested.exchange (false))
    {
        engine->resetStatistics();
        songFollowing = false;
        songStepPending = false;
    }

    const auto hop = static_cast<uint64_t> (engine->hopSize);
    const auto written = ownRing->getWriteCount();

    if (written - ownReadPosition < hop)
        return false;

    // More than four hops behind: jump to the newest input rather than catch up.
    ownReadPosition = written - ownReadPosition > kMaxBacklogHops * hop ? written : ownReadPosition + hop;

    auto& registryInUse = getRegistry();
    const auto now = registryInUse.nowMs();

    LiveTaps taps (registryInUse, *ownRing, scratchLeft, scratchRight, rate, now);
    analysisStep.run (*engine, taps);
    // The windows just read end at the newest input: that is the moment of the song they hear.
    recordSong (written, settings, rate);

    samplesSincePublication += engine->hopSize;

    if (samplesSincePublication >= kPublishSeconds * rate)
    {
        samplesSincePublication = 0;
        publishSnapshot();
    }

    return true;
}

void TessaloomProcessor::countBusyTime (juce::int64 startTicks) noexcept
{
    const auto end = juce::Time::getHighResolutionTicks();
    const auto ticksPerSecond = static_cast<double> (juce::Time::getHighResolutionTicksPerSecond());
    busySeconds += static_cast<double> (end - startTicks) / ticksPerSecond;

    // The load is refreshed only once the window has run for more than half a second: 0.15 s busy
    // in 0.6 s gives 0.25.
    if (const auto elapsed = static_cast<double> (end - loadWindowStart) / ticksPerSecond; elapsed > kLoadWindowSeconds)
    {
        cpuLoad = busySeconds / elapsed;
        busySeconds = 0.0;
        loadWindowStart = end;
    }
}

int TessaloomProcessor::tickedSlotsNow (std::array<int32_t, tsl::kMaxTickedTracks>& slots)
{
    int count = 0;
    readTicked (publishedTickedRead);

    for (const auto owner : publishedTickedRead)
    {
        if (owner == 0)
            continue;

        for (int index = 0; index < TapRegistry::kNumSlots; ++index)
        {
            const auto& slot = getRegistry().slot (index);

            if (slot.active.load (std::memory_order_acquire) && slot.ownerUid.load (std::memory_order_acquire) == owner)
            {
                slots[static_cast<size_t> (count++)] = index;
                break;
            }
        }
    }

    return count;
}

void TessaloomProcessor::publishSnapshot()
{
    // Ticked tracks that an active slot owns, in ticking order.
    std::array<int32_t, tsl::kMaxTickedTracks> ticked {};
    const auto tickedCount = tickedSlotsNow (ticked);

    // Filled where no reader waits for it, then handed over whole; the next fill starts from the
    // one published, as a fill in place would. Only this thread changes which one is published.
    const auto filled = 1 - publishedSnapshot;
    tsl::fillSnapshot (*engine, ticked.data(), tickedCount, isOn (live.focus), static_cast<float> (cpuLoad), *snapshots[static_cast<size_t> (filled)]);

    {
        const juce::ScopedLock lock (resultLock);
        publishedSnapshot = filled;
    }

    *snapshots[static_cast<size_t> (1 - filled)] = *snapshots[static_cast<size_t> (filled)];
}

void TessaloomProcessor::copySnapshot (tsl::AnalysisSnapshot& destination) const
{
    const juce::ScopedLock lock (resultLock);

    // A tap has no analysis to show.
    if (snapshots[0] != nullptr)
        destination = *snapshots[static_cast<size_t> (publishedSnapshot)];
}

/*
 * Plays a set of stems through the engine offline, one hop at a time. Each hop is read from every
 * stem, pushed into that stem's window and added to a mix, which goes into the master window; the
 * engine step then reads all windows through a StepSource. If a timeline is wanted, a recorder
 * follows the same step before the next one replaces it. The snapshot is filled after the loop,
 * from the state the last hop left.
 */
#include "tools/cli/OfflineAnalysis.h"

#include "engine/AnalysisEngine.h"
#include "engine/AnalysisStep.h"
#include "engine/SnapshotBuilder.h"
#include "engine/SongRecorder.h"
#include "tools/cli/SlidingWindow.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tsl::cli
{

namespace
{
/** Every stem a track of its own (slot = stem index, trim 0 dB), their sum the master. */
class StemWindows : public StepSource
{
public:
    // Keeps references, so the windows must outlive this object; what is pushed into them later is
    // seen without any update here.
    StemWindows (const std::vector<SlidingWindow>& stemsIn, const SlidingWindow& masterIn)
        : stems (stemsIn), master (masterIn)
    {
    }

    bool readTrack (int slot, Track& track) noexcept override
    {
        if (slot >= static_cast<int> (stems.size()))
            return false;

        const auto& window = stems[static_cast<size_t> (slot)];
        // The owner is slot + 1, the same rule as stemOwner, so stemSlot can turn it back: slot 0
        // has owner 1, and 0 is left for no stem.
        track = { static_cast<uint64_t> (slot) + 1, window.left(), window.right(), 1.0f };
        return true;
    }

    void readOwnInput (const float*& left, const float*& right) noexcept override
    {
        left = master.left();
        right = master.right();
    }

    // The windows are pushed to between engine steps, not during one, so the pointers handed out
    // keep their samples while a step runs.
    bool keepsWindows() const noexcept override { return true; }

private:
    const std::vector<SlidingWindow>& stems;
    const SlidingWindow& master;
};

} // namespace

AnalysisRun analyseStems (std::vector<Stem>& stems,
                          const EngineSettings& settings,
                          const std::vector<int32_t>& tickedSlots,
                          bool focusOn,
                          const std::function<void (double)>& progress,
                          int threads,
                          double stopAtSeconds,
                          double timelineStepSeconds)
{
    AnalysisRun run;
    run.sampleRate = stems.empty() ? 48000.0 : stems.front().sampleRate;

    juce::int64 length = 0;

    for (const auto& stem : stems)
        length = std::max (length, stem.lengthInSamples);

    // More threads than the stems and the master could use would only wait.
    const auto workerCount = std::clamp (threads, 1, static_cast<int> (stems.size()) + 1);

    std::unique_ptr<SongRecorder> recorder;

    if (timelineStepSeconds > 0.0)
    {
        recorder = std::make_unique<SongRecorder>();
        recorder->stepSeconds = timelineStepSeconds;
        recorder->prepare (run.sampleRate, settings);
        run.timeline.map.stepSeconds = timelineStepSeconds;
        run.timeline.map.windowSeconds = SongRecorder::windowSeconds (settings);
    }

    auto engine = std::make_unique<AnalysisEngine>();
    engine->trackWorkers = workerCount;
    engine->reconfigure (run.sampleRate, settings);
    engine->updateSettings (settings);

    // Taken after reconfigure, which is given the rate and settings; the windows and buffers below
    // are sized from these two.
    const auto hop = engine->hopSize;
    const auto windowSize = engine->mainFftSize;

    std::vector<SlidingWindow> windows (stems.size(), SlidingWindow (windowSize));
    SlidingWindow master (windowSize);
    juce::AudioBuffer<float> block (2, hop);
    juce::AudioBuffer<float> mix (2, hop);
    StemWindows source (windows, master);
    AnalysisStep analysisStep;
    TrackWorkers workers (workerCount);
    auto songStep = std::make_unique<SongStep>();
    juce::int64 followerTicks = 0;

    // The tail of the song is analysed too: the last hop is padded with silence.
    run.hops = static_cast<int> ((length + hop - 1) / hop);
    // The true length, without the padding: 100000 samples at 48000 Hz are 2.083 s, though with a
    // hop of 512 they take 196 hops.
    run.audioSeconds = static_cast<double> (length) / run.sampleRate;

    // Read up to a moment: the hops whose audio has all been heard by then, at least one.
    if (stopAtSeconds > 0.0)
    {
        // Rounded down, so no hop reaches past the moment: at 48000 Hz with a hop of 512, 1.0 s is
        // 93.75 hops and 93 are read. A stop at 0.005 s would give 0 and is raised to 1.
        run.hops = std::clamp (static_cast<int> (std::floor (stopAtSeconds * run.sampleRate / hop)), 1, run.hops);
        run.readToSeconds = stopAtSeconds;
    }

    // About 200 reports a song; below 200 hops the division gives 0, which the modulo in the loop
    // could not take.
    const auto progressEvery = std::max (1, run.hops / 200);
    const auto ticksPerSecond = static_cast<double> (juce::Time::getHighResolutionTicksPerSecond());
    juce::int64 busyTicks = 0;

    for (int step = 0; step < run.hops; ++step)
    {
        // The stems are added onto the mix, so the last hop's sum has to go first.
        mix.clear();

        for (size_t stem = 0; stem < stems.size(); ++stem)
        {
            // One block serves all stems in turn, so it must be pushed and mixed before the next
            // stem is read.
            stems[stem].source->readNext (block, hop);
            windows[stem].push (block.getReadPointer (0), block.getReadPointer (1), hop);
            mix.addFrom (0, 0, block, 0, 0, hop);
            mix.addFrom (1, 0, block, 1, 0, hop);
        }

        master.push (mix.getReadPointer (0), mix.getReadPointer (1), hop);

        const auto start = juce::Time::getHighResolutionTicks();
        analysisStep.run (*engine, source, &workers);
        busyTicks += juce::Time::getHighResolutionTicks() - start;

        if (recorder != nullptr)
        {
            const auto followStart = juce::Time::getHighResolutionTicks();
            recorder->follow (*engine, analysisStep);

            // A step is taken once the hop that hears its moment is analysed.
            const auto heard = static_cast<double> (step + 1) * hop / run.sampleRate;
            // This hop starts where the last one ended, so no moment falls between two. With
            // 512-sample hops at 48000 Hz, 0.25 s falls in step 23, which runs from 0.2453 to
            // 0.256 s.
            const auto before = static_cast<double> (step) * hop / run.sampleRate;

            if (const auto index = recorder->stepEndingIn (before, heard); index >= 0)
            {
                recorder->take (index, tickedSlots.data(), static_cast<int> (tickedSlots.size()), focusOn, analysisStep, *songStep);
                run.timeline.map.bandCount = recorder->engine().bandCount;
                run.timeline.map.record (*songStep);
            }

            followerTicks += juce::Time::getHighResolutionTicks() - followStart;
        }

        if (progress && step % progressEvery == 0)
            progress (static_cast<double> (step) / run.hops);
    }

    run.analysisSeconds = static_cast<double> (busyTicks) / ticksPerSecond;
    run.timeline.analysisSeconds = static_cast<double> (followerTicks) / ticksPerSecond;

    // The load figure means what it means in the plug-in: the share of one core the analysis takes in real time.
    const auto load = run.audioSeconds > 0.0 ? static_cast<float> (run.analysisSeconds / run.audioSeconds) : 0.0f;
    fillSnapshot (*engine, tickedSlots.data(), static_cast<int> (tickedSlots.size()), focusOn, load, *run.snapshot);

    // One entry is added per stem, silent or not, so the index stays the slot.
    for (size_t slot = 0; slot < stems.size(); ++slot)
        run.loudestBand.push_back (run.snapshot->slotPresent[slot] ? engine->loudestBand (static_cast<int> (slot)) : -1);

    if (progress)
        progress (1.0);

    return run;
}

} // namespace tsl::cli

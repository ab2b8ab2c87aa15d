#include "tools/cli/OfflineAnalysis.h"

#include "engine/AnalysisEngine.h"
#include "engine/AnalysisStep.h"
#include "engine/SnapshotBuilder.h"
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
    StemWindows (const std::vector<SlidingWindow>& stemsIn, const SlidingWindow& masterIn)
        : stems (stemsIn), master (masterIn)
    {
    }

    bool readTrack (int slot, Track& track) noexcept override
    {
        if (slot >= static_cast<int> (stems.size()))
            return false;

        const auto& window = stems[static_cast<size_t> (slot)];
        track = { static_cast<uint64_t> (slot) + 1, window.left(), window.right(), 1.0f };
        return true;
    }

    void readOwnInput (const float*& left, const float*& right) noexcept override
    {
        left = master.left();
        right = master.right();
    }

    bool keepsWindows() const noexcept override { return true; }

private:
    const std::vector<SlidingWindow>& stems;
    const SlidingWindow& master;
};

constexpr std::array<double, 5> kIntegrationSeconds { 0.5, 1.0, 2.0, 4.0, 8.0 };
constexpr int kFollowerIntegIndex = 3;

/** The moment's flagged list, and each band's worst grade over the ticked pairs. */
void takeTimelineStep (const AnalysisSnapshot& moment, double seconds, Timeline& timeline)
{
    const auto bands = static_cast<size_t> (moment.bandCount);
    std::vector<uint8_t> worst (bands, 0);

    const auto gradeOf = [&moment] (float coverage)
    {
        uint8_t grade = 0;
        for (const auto threshold : moment.gradeThreshold)
            grade = static_cast<uint8_t> (grade + (coverage >= threshold ? 1 : 0));
        return grade;
    };

    for (size_t b = 0; b < bands; ++b)
    {
        if (moment.focusOn)
            worst[b] = gradeOf (moment.focusCoverage[b]);

        for (int pairIndex = 0; pairIndex < moment.pairCount; ++pairIndex)
        {
            const auto& pair = moment.pairs[static_cast<size_t> (pairIndex)];
            worst[b] = std::max (worst[b], gradeOf (std::max (pair.coverageAB[b], pair.coverageBA[b])));
        }
    }

    timeline.bandCount = moment.bandCount;
    timeline.times.push_back (seconds);
    timeline.worstGrade.push_back (std::move (worst));
    timeline.flagged.emplace_back (moment.flagged.begin(), moment.flagged.begin() + moment.flaggedCount);
}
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

    // The timeline's engine forgets as the analyzer does with a moving integration: the
    // chosen one, or 4 s when the analysis holds the whole song.
    std::unique_ptr<AnalysisEngine> follower;
    auto followerSettings = settings;

    if (timelineStepSeconds > 0.0)
    {
        if (followerSettings.integIndex < 0 || followerSettings.integIndex >= static_cast<int> (kIntegrationSeconds.size()))
            followerSettings.integIndex = kFollowerIntegIndex;

        follower = std::make_unique<AnalysisEngine>();
        follower->reconfigure (run.sampleRate, followerSettings);
        follower->updateSettings (followerSettings);
        run.timeline.stepSeconds = timelineStepSeconds;
        run.timeline.windowSeconds = kIntegrationSeconds[static_cast<size_t> (followerSettings.integIndex)];
    }

    auto engine = std::make_unique<AnalysisEngine>();
    engine->trackWorkers = workerCount;
    engine->reconfigure (run.sampleRate, settings);
    engine->updateSettings (settings);

    const auto hop = engine->hopSize;
    const auto windowSize = engine->mainFftSize;

    std::vector<SlidingWindow> windows (stems.size(), SlidingWindow (windowSize));
    SlidingWindow master (windowSize);
    juce::AudioBuffer<float> block (2, hop);
    juce::AudioBuffer<float> mix (2, hop);
    StemWindows source (windows, master);
    AnalysisStep analysisStep, followerStep;
    TrackWorkers workers (workerCount);
    auto moment = std::make_unique<AnalysisSnapshot>();
    juce::int64 followerTicks = 0;

    // The tail of the song is analysed too: the last hop is padded with silence.
    run.hops = static_cast<int> ((length + hop - 1) / hop);
    run.audioSeconds = static_cast<double> (length) / run.sampleRate;

    // Read up to a moment: the hops whose audio has all been heard by then, at least one.
    if (stopAtSeconds > 0.0)
    {
        run.hops = std::clamp (static_cast<int> (std::floor (stopAtSeconds * run.sampleRate / hop)), 1, run.hops);
        run.readToSeconds = stopAtSeconds;
    }

    const auto progressEvery = std::max (1, run.hops / 200);
    const auto ticksPerSecond = static_cast<double> (juce::Time::getHighResolutionTicksPerSecond());
    juce::int64 busyTicks = 0;

    for (int step = 0; step < run.hops; ++step)
    {
        mix.clear();

        for (size_t stem = 0; stem < stems.size(); ++stem)
        {
            stems[stem].source->readNext (block, hop);
            windows[stem].push (block.getReadPointer (0), block.getReadPointer (1), hop);
            mix.addFrom (0, 0, block, 0, 0, hop);
            mix.addFrom (1, 0, block, 1, 0, hop);
        }

        master.push (mix.getReadPointer (0), mix.getReadPointer (1), hop);

        const auto start = juce::Time::getHighResolutionTicks();
        analysisStep.run (*engine, source, &workers);
        busyTicks += juce::Time::getHighResolutionTicks() - start;

        if (follower != nullptr)
        {
            const auto followStart = juce::Time::getHighResolutionTicks();
            followerStep.follow (*follower, *engine, analysisStep);

            // A step is taken once the hop that hears its moment is analysed.
            const auto heard = static_cast<double> (step + 1) * hop / run.sampleRate;
            const auto next = static_cast<double> (run.timeline.times.size() + 1) * timelineStepSeconds;

            if (heard >= next - 1e-9)
            {
                fillSnapshot (*follower, tickedSlots.data(), static_cast<int> (tickedSlots.size()), focusOn, 0.0f, *moment);
                takeTimelineStep (*moment, next, run.timeline);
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

    for (size_t slot = 0; slot < stems.size(); ++slot)
        run.loudestBand.push_back (run.snapshot->slotPresent[slot] ? engine->loudestBand (static_cast<int> (slot)) : -1);

    if (progress)
        progress (1.0);

    return run;
}

} // namespace tsl::cli

/*
 * Runs a second analysis engine on the steps of a leading one and turns its state into song steps.
 * prepare() brings the follower to the leader's settings, follow() feeds it each leader step,
 * stepEndingIn() tells whether a song step has just ended, and take() then grades the bands and
 * lists the clashes.
 */
#include "engine/SongRecorder.h"

#include "engine/SnapshotBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tsl
{
namespace
{
constexpr std::array<double, 5> kIntegrationSeconds { 0.5, 1.0, 2.0, 4.0, 8.0 };
constexpr int32_t kHoldingFollowsWith = 3;

bool isMoving (int32_t integIndex) noexcept
{
    return integIndex >= 0 && integIndex < static_cast<int32_t> (kIntegrationSeconds.size());
}
} // namespace

SongRecorder::SongRecorder() : follower (std::make_unique<AnalysisEngine>()), moment (std::make_unique<AnalysisSnapshot>()) {}

EngineSettings SongRecorder::followingSettings (const EngineSettings& analysis) noexcept
{
    auto settings = analysis;

    // An index outside the table becomes 3, the 4 s entry, which also keeps the lookup in
    // windowSeconds() within bounds.
    if (! isMoving (settings.integIndex))
        settings.integIndex = kHoldingFollowsWith;

    return settings;
}

double SongRecorder::windowSeconds (const EngineSettings& analysis) noexcept
{
    return kIntegrationSeconds[static_cast<size_t> (followingSettings (analysis).integIndex)];
}

bool SongRecorder::prepare (double sampleRate, const EngineSettings& analysis)
{
    const auto settings = followingSettings (analysis);
    const auto reconfigure = follower->needsReconfigure (sampleRate, settings);

    if (reconfigure)
    {
        follower->reconfigure (sampleRate, settings);
        step.reset();
        rate = sampleRate;
    }

    follower->updateSettings (settings);
    return reconfigure;
}

void SongRecorder::follow (const AnalysisEngine& leader, const AnalysisStep& leaderStep) noexcept
{
    step.follow (*follower, leader, leaderStep);
}

void SongRecorder::restart() noexcept
{
    follower->resetStatistics();
}

int32_t SongRecorder::stepEndingIn (double fromSeconds, double toSeconds) const noexcept
{
    // The negated comparison also turns away NaN. With one-second steps the upper limit keeps the
    // cast below within int32_t.
    if (! (toSeconds > fromSeconds) || toSeconds < stepSeconds - 1e-9 || toSeconds > 1.0e7)
        return -1;

    // A step ends once the hop that hears its moment is analysed, to a nanosecond.
    const auto last = std::floor ((toSeconds + 1e-9) / stepSeconds);
    // With one-second steps, 2.5 to 3.2 gives last = 3 and so index 2, which ends at 3. From 3.0
    // to 3.5 gives -1, because an end at fromSeconds belongs to the stretch before.
    return last * stepSeconds > fromSeconds + 1e-9 ? static_cast<int32_t> (last) - 1 : -1;
}

void SongRecorder::take (int32_t index, const int32_t* tickedSlots, int tickedCount, bool focusOn, const AnalysisStep& leaderStep, SongStep& out) noexcept
{
    fillSnapshot (*follower, tickedSlots, tickedCount, focusOn, 0.0f, *moment);
    const auto& m = *moment;

    const auto gradeOf = [&m] (float coverage)
    {
        uint8_t grade = 0;
        // The grade is the number of thresholds reached, so their order does not matter.
        for (const auto threshold : m.gradeThreshold)
            grade = static_cast<uint8_t> (grade + (coverage >= threshold ? 1 : 0));
        return grade;
    };

    out.index = index;
    out.worstGrade.fill (0);

    for (size_t b = 0; b < static_cast<size_t> (m.bandCount); ++b)
    {
        uint8_t worst = m.focusOn ? gradeOf (m.focusCoverage[b]) : 0;

        for (int pairIndex = 0; pairIndex < m.pairCount; ++pairIndex)
        {
            const auto& pair = m.pairs[static_cast<size_t> (pairIndex)];
            // Either track of a pair may mask the other, so the stronger direction counts.
            worst = std::max (worst, gradeOf (std::max (pair.coverageAB[b], pair.coverageBA[b])));
        }

        out.worstGrade[b] = worst;
    }

    out.flaggedCount = static_cast<uint8_t> (std::clamp (m.flaggedCount, 0, kMaxFlaggedBands));

    // Entries past flaggedCount keep what out held before, so readers must stop at the count.
    for (size_t i = 0; i < out.flaggedCount; ++i)
    {
        const auto& f = m.flagged[i];
        // Slots become owners here, and a negative masker slot becomes 0, which stands for all
        // other tracks together.
        out.flagged[i] = { leaderStep.ownerOf (f.maskedSlot), f.maskerSlot < 0 ? 0 : leaderStep.ownerOf (f.maskerSlot),
                           static_cast<int16_t> (f.firstBand), static_cast<int16_t> (f.lastBand), static_cast<uint8_t> (f.grade) };
    }
}

} // namespace tsl

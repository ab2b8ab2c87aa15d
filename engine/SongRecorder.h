#pragma once

#include "engine/AnalysisEngine.h"
#include "engine/AnalysisSnapshot.h"
#include "engine/AnalysisStep.h"
#include "engine/SongMap.h"

#include <memory>

namespace tsl
{

/**
    Follows the song with a moving window beside the analysis, step by step,
    and says what was flagged at each step of the song. It takes the band
    analysis the analysis has just made (no second transform), and forgets
    as an analysis with a moving integration does: the chosen one, or 4 s
    when the analysis holds the whole song.

    The plug-in and the command line drive the same recorder, so they take
    the same steps of the same audio.

    [one thread]
*/
class SongRecorder
{
public:
    SongRecorder();

    /** How far apart the steps of the song lie, in seconds. */
    double stepSeconds = 1.0;

    /** The settings the recorder follows with: the analysis's, with a moving window when it holds. */
    static EngineSettings followingSettings (const EngineSettings& analysis) noexcept;

    /** The moving window for the analysis's settings, in seconds. */
    static double windowSeconds (const EngineSettings& analysis) noexcept;

    /** Reconfigures when the analysis's layout or rate changed; takes the other settings every
        time. True when it reconfigured. May allocate. */
    bool prepare (double sampleRate, const EngineSettings& analysis);

    /** One step of the analysis followed: the leader has just run leaderStep. Allocates nothing. */
    void follow (const AnalysisEngine& leader, const AnalysisStep& leaderStep) noexcept;

    /** Starts the moving window afresh, as at the start of a song: after a jump, a loop or a stop. */
    void restart() noexcept;

    /** The step of the song whose end lies in (from, to], in seconds; -1 when none. When more
        than one end does, the last. */
    int32_t stepEndingIn (double fromSeconds, double toSeconds) const noexcept;

    /** The moment as the recorder has followed it, as a step of the song: each band's worst grade
        over the ticked pairs (or the focus track against the rest) and the flagged list, its
        tracks told by the owners leaderStep followed. Allocates nothing. */
    void take (int32_t index, const int32_t* tickedSlots, int tickedCount, bool focusOn, const AnalysisStep& leaderStep, SongStep& out) noexcept;

    const AnalysisEngine& engine() const noexcept { return *follower; }

private:
    std::unique_ptr<AnalysisEngine> follower;
    AnalysisStep step;
    std::unique_ptr<AnalysisSnapshot> moment;
    double rate = 0.0;
};

} // namespace tsl

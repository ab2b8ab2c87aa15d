#pragma once

#include "engine/AnalysisSnapshot.h"
#include "engine/EngineSettings.h"
#include "engine/SongMap.h"

#include <cstdint>
#include <memory>

namespace tsl::ui
{

/**
    What the analysis screen reads of the analyzer and hands back to it. The
    plug-in's processor serves it in a DAW; the command line serves its
    offline analysis through the same interface, so both show one screen.

    [message thread]
*/
class ScreenHost
{
public:
    virtual ~ScreenHost() = default;

    /** Copies the latest published analysis, under whatever lock guards it. */
    virtual void copySnapshot (tsl::AnalysisSnapshot& destination) const = 0;

    virtual bool isTicked (uint64_t ownerUid) const = 0;

    /** Ticking appends to the ticked list; an identity of 0 is ignored. */
    virtual void setTicked (uint64_t ownerUid, bool ticked) = 0;

    virtual bool isAuditionHeld() const = 0;

    /** The raw value of "drange": a choice index 0..2 held as a float. */
    virtual float levelRangeChoice() const = 0;

    /** The raw value of "audBand": above 0.5 auditions the selected band only. */
    virtual float auditionBandChoice() const = 0;

    /** The analysis settings as the parameters hold them now. */
    virtual tsl::EngineSettings engineSettings() const = 0;

    /** The LINK setting: 0 HOST, 1 to 4 the groups A to D. */
    virtual int linkGroup() const = 0;

    /** Stores the audition band and pair, in this order: low edge, high edge, A, B (0: none). */
    virtual void setAuditionSelection (float lowHz, float highHz, uint64_t trackA, uint64_t trackB) = 0;

    /** When in the song each clash happened, as recorded; the same object while it does not
        change. Null where nothing records a song. */
    virtual std::shared_ptr<const tsl::SongMap> songMap() const { return {}; }

    /** Where the host's play head is, in seconds of the song; below 0 while it is stopped or unknown. */
    virtual double playHeadSeconds() const { return -1.0; }
};

} // namespace tsl::ui

#pragma once

#include "ui/TrackInfo.h"
#include "ui/screen/ScreenHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tsl::ui
{

/**
    What the front panel reads of its plug-in and asks of it, besides what its
    screen does: the parameters its controls bind to, the role, the registry's
    tracks and their trim requests, AUDITION and RESET, the precision preset, and
    the tap's own name, colour, meter and link. The plug-in's processor serves it.

    [message thread]
*/
class PanelHost : public ScreenHost
{
public:
    /** The longest name the user may type, in characters. */
    static constexpr int kMaxNameLength = 24;

    /** The host parameter a control binds to; null when there is none by that id. */
    virtual juce::RangedAudioParameter* parameter (const juce::String& id) = 0;

    virtual bool isAnalyzer() const = 0;

    /** Brings the table in step with the registry's slots; a free slot's entry keeps its old name. */
    virtual void readTracks (TrackTable& table) const = 0;

    /** Where the panel leaves a trim it asks of the tap in a slot, for the tap to take up. */
    virtual std::atomic<float>& pendingTrim (int slot) = 0;

    virtual void setAuditionHeld (bool held) = 0;
    /** The analyzer forgets what it has measured, at its next step. */
    virtual void requestReset() = 0;

    /** The precision preset the five parameters match, or -1; applying one sets all five. */
    virtual int currentPrecision() const = 0;
    virtual void applyPrecision (int preset) = 0;

    // The tap's own face.
    virtual juce::String trackName() const = 0;
    /** A name the user typed. */
    virtual void setTrackName (const juce::String& name) = 0;
    /** 0..7, or below 0 while the tap has none. */
    virtual int colourIndex() const = 0;
    virtual void setColour (int index) = 0;
    /** The tap's peak level after trim, linear. */
    virtual float meterLevel() const = 0;
    virtual float trimDb() const = 0;
    /** An analyzer has read this tap within the last second. */
    virtual bool isLinked() const = 0;

    // Either face.
    virtual void setLinkGroup (int group) = 0;
    /** Why the setting's group could not be joined; empty when it was. */
    virtual juce::String linkProblem() const = 0;
};

} // namespace tsl::ui

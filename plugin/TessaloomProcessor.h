#pragma once

#include "plugin/AnalysisSettings.h"
#include "plugin/LinkGroup.h"
#include "plugin/Parameters.h"
#include "plugin/SequenceLock.h"
#include "plugin/SongClock.h"
#include "plugin/TapRegistry.h"
#include "plugin/TapRingBuffer.h"

#include "engine/AnalysisEngine.h"
#include "engine/AnalysisStep.h"
#include "engine/AnalysisSnapshot.h"
#include "engine/BandFilter.h"
#include "engine/EngineSettings.h"
#include "engine/PeakMeter.h"
#include "engine/SongMap.h"
#include "engine/SongRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

/**
    The plug-in's processor, in either role. A TAP passes its audio through
    untouched and publishes it in the registry; an ANALYZER records its own
    input and analyses every live tap on its analysis thread.

    Threads: [audio] processBlock; [message] construction, timer, editor and
    user actions; [analysis] run(); [host] state calls and track properties.
*/
class TessaloomProcessor : public juce::AudioProcessor,
                           public juce::Timer,
                           private juce::Thread
{
public:
    static constexpr int kMaxTicked = 8;
    static constexpr int kMaxNameLength = 24;
    static constexpr int kNumColours = 8;
    static constexpr int kTimerIntervalMs = 100;
    static constexpr int kThreadStopTimeoutMs = 3000;

    TessaloomProcessor();
    ~TessaloomProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Tessaloom"; }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Tessaloom"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void updateTrackProperties (const TrackProperties& properties) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** [message thread] Housekeeping every 100 ms: role, host name, pending trim. */
    void timerCallback() override;

    /** [message thread, host thread] Brings registration and analysis thread in step with the role. */
    void syncRole();

    /** [message thread] Sets the display name; custom is true when the user typed it. */
    void setTrackName (const juce::String& name, bool custom);

    /** [any thread] The display name, and whether the user typed it. */
    juce::String getTrackName() const;
    bool isNameCustom() const;

    /** [message thread] Sets the track colour the user picked, wrapped into 0..7; the host's
        track colour no longer changes it. */
    void setColour (int index);

    /** [any thread] Whether the user picked the colour; otherwise it follows the host's track colour. */
    bool isColourPicked() const noexcept { return colourPicked.load(); }

    /** [message thread] Ticks or unticks a tap in the analyzer's track list; ticking appends. */
    void setTicked (uint64_t tapUid, bool on);

    /** [any thread] */
    bool isTicked (uint64_t tapUid) const noexcept;

    /** [any thread, never waits] The ticked list as one whole, as a write left it; false when
        writes kept meeting the read, and the caller goes on with the list it read last. */
    bool readTicked (std::array<uint64_t, kMaxTicked>& list) const noexcept;

    /** What AUDITION plays: the band (0, 0: full range) and the pair (owner identities, 0: none). */
    struct AuditionSelection
    {
        float lowHz = 0.0f, highHz = 0.0f;
        uint64_t a = 0, b = 0;
    };

    /** [message thread] Stores the audition selection, handed to the audio thread as one. */
    void setAuditionSelection (const AuditionSelection& selection);

    /** [any thread, never waits] As readTicked, for the audition selection. */
    bool readAuditionSelection (AuditionSelection& selection) const noexcept;

    /** [any thread] This tap holds a slot that an analysis pass read within the last second. */
    bool isLinked() const noexcept;

    /** [message thread] Sets a parameter by plain value, snapped to its range, telling the host. */
    void setParamPlain (const juce::String& id, float plainValue);

    /** [message thread] Sets the five parameters of a precision preset (index clamped to 0..3). */
    void applyPrecision (int index);

    /** [any thread] The preset that the five parameters match, or -1. */
    int currentPrecision() const noexcept;

    /** [any thread] The analysis settings as the parameters hold them now. */
    tsl::EngineSettings readEngineSettings() const noexcept;

    /** [any thread] */
    bool isAnalysisThreadRunning() const { return isThreadRunning(); }

    /** [message thread] Whether this instance carries an analysis engine and snapshot (made on becoming an analyzer). */
    bool hasAnalysisState() const noexcept { return engine != nullptr && snapshots[0] != nullptr; }

    /** [analysis thread] One analysis step; false when less than a hop of new input has arrived. */
    bool runHop();

    /** [message thread] Copies the latest published analysis. */
    void copySnapshot (tsl::AnalysisSnapshot& destination) const;

    /** [any thread] This instance's identity, stable across saves; 0 until it has one. */
    uint64_t getUid() const noexcept { return uid.load(); }

    /** [any thread] The registry slot this tap holds, or -1. */
    int getSlotIndex() const noexcept { return slotIndex.load(); }

    /** [any thread] The track colour, 0..7, or -1 before one is given. */
    int getColourIndex() const noexcept { return colourIndex.load(); }

    /** [any thread] The tap's meter reading, linear, after its trim. */
    float getMeterLevel() const noexcept { return meterLevel.load(); }

    /** [any thread] AUDITION, held while the key is down. */
    bool isAuditionHeld() const noexcept { return auditionHeld.load(); }
    void setAuditionHeld (bool held) noexcept { auditionHeld.store (held); }

    /** [message thread] Asks the analysis thread to start the measurement over, and clears the song map. */
    void requestReset();
    bool isResetRequested() const noexcept { return resetRequested.load(); }

    /** [any thread] Counts the song map's changes: a reader copies it again when this moved on. */
    uint64_t songMapVersion() const noexcept { return songVersion.load(); }

    /** [message thread, host thread] Copies the song map. */
    void copySongMap (tsl::SongMap& destination) const;

    /** [message thread, host thread] Replaces the song map, as a loaded state does. */
    void replaceSongMap (const tsl::SongMap& map);

    /** [any thread] Where the host's play head was at the analyzer's last block, in seconds of the
        song; below 0 while the transport is stopped or the host gives no time. */
    double getPlayHeadSeconds() const noexcept { return playHeadSeconds.load(); }

    /** [any thread] The analyzer's own input, as recorded for its analysis thread. */
    const TapRingBuffer& getOwnInput() const noexcept { return *ownRing; }

    /** [any thread] The registry this instance meets others in: the process's HOST registry,
        or its link group's. */
    TapRegistry& getRegistry() const noexcept { return *registry.load(); }

    /** [any thread] The LINK setting. */
    LinkGroup getLinkGroup() const noexcept { return linkGroupAt (linkGroup.load()); }

    /** [message thread] Moves this instance to HOST or a group: a tap gives up its slot and
        claims one there, an analyzer looks there from its next step. */
    void setLinkGroup (LinkGroup group);

    /** [message thread] Why the LINK setting's group could not be joined; empty when it was. While
        it cannot, the instance meets nobody. */
    juce::String getLinkProblem() const;

    /** [message thread] The parameters, as the host sees them. */
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    const juce::AudioProcessorValueTreeState& getParameterState() const noexcept { return parameters; }

    //==============================================================================
    using AnalysisValues = std::array<std::atomic<float>*, kAnalysisSettings.size()>;

    /** Live parameter values, read on any thread without locks. */
    struct LiveValues
    {
        std::atomic<float>* role;
        std::atomic<float>* trim;
        /** The tap's ANALYSIS switch at SKIP (saved as "mute"). */
        std::atomic<float>* skipAnalysis;
        /** The analysis settings, in the order of kAnalysisSettings. */
        AnalysisValues analysis;
        std::atomic<float>* focus;
        std::atomic<float>* audMode;
        std::atomic<float>* audBand;
    };

    static bool isOn (const std::atomic<float>* value) noexcept { return value->load (std::memory_order_relaxed) > 0.5f; }
    static int choiceIndex (const std::atomic<float>* value) noexcept { return static_cast<int> (value->load (std::memory_order_relaxed)); }

    /** [any thread] The parameters' values, read without locks. */
    const LiveValues& getLiveValues() const noexcept { return live; }

private:
    juce::AudioProcessorValueTreeState parameters;
    const LiveValues live;

    /** The registry in use, swapped on the message thread. The audio thread counts its passes
        through processBlock (odd while inside), so that a registry swapped out is let go only
        once no pass can still be using it. */
    std::atomic<TapRegistry*> registry;
    std::atomic<uint32_t> audioPasses { 0 };
    std::atomic<int> linkGroup { 0 };

    // Under infoLock.
    LinkGroup registeredLink = LinkGroup::host;
    std::shared_ptr<TapRegistry> groupRegistry;
    std::vector<std::pair<std::shared_ptr<TapRegistry>, uint32_t>> retiredRegistries;
    juce::String linkProblem;

    void syncLinkLocked();
    void letGoOfRetiredRegistries();

    /** Guards registration, identity changes, the name and the prepared flag's
        effect on the analysis thread; always taken before the registry lock. */
    mutable std::mutex infoLock;
    int registeredRole = -1;
    std::atomic<int> slotIndex { -1 };
    std::atomic<uint64_t> uid { 0 };
    juce::String trackName;
    bool nameCustom = false;

    std::mutex hostNameLock;
    juce::String hostTrackName;
    std::atomic<bool> hostNamePending { false };

    std::atomic<int> colourIndex { -1 };
    std::atomic<bool> colourPicked { false };
    /** The host's track colour, 0xRRGGBB, taken by the timer when hostColourPending is set. */
    std::atomic<uint32_t> hostColour { 0 };
    std::atomic<bool> hostColourPending { false };
    std::atomic<float> meterLevel { 0.0f };
    std::atomic<double> sampleRate { 48000.0 };
    std::atomic<bool> prepared { false };

    const std::unique_ptr<TapRingBuffer> ownRing { std::make_unique<TapRingBuffer>() };

    std::array<std::atomic<uint64_t>, kMaxTicked> tickedOwners {};
    /** Every write of the ticked list goes through it, so that a reader sees a whole list. */
    SequenceLock tickedSequence;

    /** Guards which snapshot is published: held for the hand-over and for a copy. */
    juce::CriticalSection resultLock;

    std::atomic<bool> resetRequested { false };
    std::atomic<bool> auditionHeld { false };
    std::atomic<uint64_t> auditionA { 0 };
    std::atomic<uint64_t> auditionB { 0 };
    std::atomic<float> auditionLowHz { 0.0f };
    std::atomic<float> auditionHighHz { 0.0f };
    /** Every write of the four above goes through it, so that a band never pairs with another's tracks. */
    SequenceLock auditionSequence;

    static_assert (std::atomic<double>::is_always_lock_free);
    static_assert (std::atomic<float>::is_always_lock_free);
    static_assert (std::atomic<int>::is_always_lock_free);
    static_assert (std::atomic<uint64_t>::is_always_lock_free);
    static_assert (std::atomic<uint32_t>::is_always_lock_free);
    static_assert (std::atomic<TapRegistry*>::is_always_lock_free);
    static_assert (kMaxNameLength == SlotName::kMaxCharacters);

    void run() override;
    void publishSnapshot();
    /** The ticked tracks that an active slot owns, in ticking order; returns how many. */
    int tickedSlotsNow (std::array<int32_t, tsl::kMaxTickedTracks>& slots);
    /** [audio thread] Where the host's play head is, in seconds; below 0 when stopped or unknown. */
    double songSecondsNow (double rate) noexcept;
    /** [analysis thread] Follows the song beside the analysis step just run, up to frame `heard`
        of the own input, and records each step of the song it completes. */
    void recordSong (uint64_t heard, const tsl::EngineSettings& settings, double rate);
    void commitSongStep();
    void renderAudition (float* left, float* right, int numSamples, bool held) noexcept;

    struct AuditionSource
    {
        int slot;
        float gain;
        uint64_t start;
    };

    struct AuditionList
    {
        std::array<AuditionSource, TapRegistry::kNumSlots> entries;
        int size = 0;
    };

    void addAuditionSource (AuditionList& list, int slot, uint32_t nowMs, double rate, int numSamples) noexcept;
    int activeSlotOwnedBy (uint64_t owner) const noexcept;

    // Audio thread only (set up by prepareToPlay).
    static constexpr int kAuditionChunk = 2048;
    float auditionFade = 0.0f;
    bool auditionWasHeld = false;
    std::array<uint64_t, TapRegistry::kNumSlots> auditionCursor {};
    std::array<bool, TapRegistry::kNumSlots> auditionPlaying {};
    std::vector<float> mixLeft, mixRight, tempLeft, tempRight;
    std::array<tsl::BandFilterSection, 4> bandFilter;
    float designedLowHz = -1.0f, designedHighHz = -1.0f;
    AuditionSelection auditionSelectionRead;
    std::array<uint64_t, kMaxTicked> auditionTickedRead {};
    void countBusyTime (juce::int64 startTicks) noexcept;

    // Analysis thread only.
    std::unique_ptr<tsl::AnalysisEngine> engine;
    tsl::AnalysisStep analysisStep;
    std::vector<float> scratchLeft, scratchRight;
    uint64_t ownReadPosition = 0;
    int samplesSincePublication = 0;
    double busySeconds = 0.0;
    juce::int64 loadWindowStart = 0;
    double cpuLoad = 0.0;
    std::array<uint64_t, kMaxTicked> publishedTickedRead {};
    std::unique_ptr<tsl::SongRecorder> songRecorder;
    std::unique_ptr<tsl::SongStep> pendingSongStep;
    bool songStepPending = false;
    uint64_t pendingSongGeneration = 0;
    bool songFollowing = false;
    uint64_t songHeardFrame = 0;
    double songHeardSeconds = 0.0;

    /** When in the song each clash happens. The analysis thread only tries for the lock: a step
        that meets a reader waits for the next hop. */
    mutable std::mutex songLock;
    tsl::SongMap songMap;
    /** Moves on with every change of the map; a reset or a load moves the generation on, so that a
        step taken before it is never recorded after it. Both changed under songLock. */
    std::atomic<uint64_t> songVersion { 0 };
    std::atomic<uint64_t> songGeneration { 0 };
    SongClock songClock;
    std::atomic<double> playHeadSeconds { -1.0 };

    /** Two snapshots, made together: the published one, which readers copy under resultLock, and
        the one the analysis thread fills outside it, from the last published, and hands over whole. */
    std::array<std::unique_ptr<tsl::AnalysisSnapshot>, 2> snapshots;
    int publishedSnapshot = 0;

    void publishTapBlock (const float* left, const float* right, int numSamples) noexcept;
    void publishIdentity (int index);
    void renameLocked (const juce::String& name, bool custom);
    void storeColour (int index);
    void stopAnalysisThread();

    // Audio thread only: the tap's meter and its trim gain, recomputed only
    // when the trim changes.
    tsl::PeakMeter meter;
    float trimGainDb = 0.0f;
    float trimGain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessaloomProcessor)
};

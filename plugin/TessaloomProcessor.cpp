#include "plugin/TessaloomProcessor.h"

#include "engine/PeakMeter.h"

namespace
{
// Looks a parameter up by id once, at construction, so later reads on the audio thread are plain
// atomic loads. An id absent from the layout trips the assertion in debug builds.
std::atomic<float>* liveValue (juce::AudioProcessorValueTreeState& state, const char* id)
{
    auto* value = state.getRawParameterValue (id);
    jassert (value != nullptr);
    return value;
}

TessaloomProcessor::AnalysisValues analysisValues (juce::AudioProcessorValueTreeState& state)
{
    TessaloomProcessor::AnalysisValues values {};

    for (size_t i = 0; i < kAnalysisSettings.size(); ++i)
        values[i] = liveValue (state, kAnalysisSettings[i].id);

    return values;
}

constexpr int kAnalysisIdleWaitMs = 3;
} // namespace

TessaloomProcessor::TessaloomProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      juce::Thread ("Tessaloom analysis"),
      parameters (*this, nullptr, "PARAMS", createParameterLayout()),
      live { liveValue (parameters, ParamIds::role),
             liveValue (parameters, ParamIds::trim),
             liveValue (parameters, ParamIds::mute),
             analysisValues (parameters),
             liveValue (parameters, ParamIds::focus),
             liveValue (parameters, ParamIds::audMode),
             liveValue (parameters, ParamIds::audBand) },
      registry (&TapRegistry::instance())
{
    syncRole();
    startTimer (kTimerIntervalMs);
}

TessaloomProcessor::~TessaloomProcessor()
{
    stopTimer();
    stopAnalysisThread();
    getRegistry().release (slotIndex.exchange (-1), uid.load());
}

// releaseResources calls this with infoLock held, so an analysis step that waited for that lock
// would hold up the stop until its 3000 ms timeout.
void TessaloomProcessor::stopAnalysisThread()
{
    if (isThreadRunning())
        stopThread (kThreadStopTimeoutMs);
}

//==============================================================================
void TessaloomProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate.store (newSampleRate);

    // Sized by the fixed chunk of 2048, not by the host's block size. processBlock takes an empty
    // mixLeft to mean that this has not run yet.
    for (auto* buffer : { &mixLeft, &mixRight, &tempLeft, &tempRight })
        buffer->assign (kAuditionChunk, 0.0f);

    auditionFade = 0.0f;
    auditionWasHeld = false;
    auditionPlaying.fill (false);
    designedLowHz = designedHighHz = -1.0f;

    {
        // The scope ends before syncRole, which takes the same non-recursive mutex and would
        // deadlock.
        const std::lock_guard<std::mutex> guard (infoLock);
        prepared.store (true);
    }

    syncRole();
}

void TessaloomProcessor::releaseResources()
{
    // Under the lock syncRole takes, so that it cannot start the thread again
    // between the flag and the stop.
    const std::lock_guard<std::mutex> guard (infoLock);
    prepared.store (false);
    stopAnalysisThread();
}

bool TessaloomProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

namespace
{
/** Counts a pass through processBlock, odd while inside. */
struct ScopedAudioPass
{
    explicit ScopedAudioPass (std::atomic<uint32_t>& count) noexcept : passes (count) { passes.fetch_add (1); }
    ~ScopedAudioPass() { passes.fetch_add (1); }
    std::atomic<uint32_t>& passes;
};
} // namespace

void TessaloomProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const ScopedAudioPass pass (audioPasses);

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);

    if (numSamples < 1 || numChannels < 1)
        return;

    // A tap's output is always its input; an analyzer's too, unless AUDITION
    // is held or still fading out.
    const auto* left = buffer.getReadPointer (0);
    const auto* right = numChannels == 2 ? buffer.getReadPointer (1) : left;

    if (! isOn (live.role))
    {
        publishTapBlock (left, right, numSamples);
        return;
    }

    // Noted before the block is written, so that the analysis never reads a frame the clock has not placed.
    const auto songSeconds = songSecondsNow (sampleRate.load());
    playHeadSeconds.store (songSeconds);
    songClock.noteBlock (ownRing->getWriteCount(), std::min (numSamples, TapRingBuffer::kRingCapacity), songSeconds, sampleRate.load());
    ownRing->write (left, right, numSamples);

    // Never heard in an offline render.
    const auto held = auditionHeld.load() && ! isNonRealtime();

    if (! held && auditionFade <= 0.0f)
    {
        auditionWasHeld = false;
        return;
    }

    if (mixLeft.empty())  // not prepared yet: no chunk buffers
        return;

    renderAudition (buffer.getWritePointer (0), numChannels == 2 ? buffer.getWritePointer (1) : nullptr, numSamples, held);
}

void TessaloomProcessor::publishTapBlock (const float* left, const float* right, int numSamples) noexcept
{
    const auto index = slotIndex.load (std::memory_order_acquire);

    if (index < 0)
        return;

    auto& registryInUse = getRegistry();
    auto& slot = registryInUse.slot (index);

    // A slot that is no longer this tap's (given up in a LINK change that this block's look at
    // the registry raced, or taken over by another process) is left alone.
    if (slot.ownerUid.load (std::memory_order_acquire) != uid.load (std::memory_order_relaxed))
        return;

    slot.ring.write (left, right, numSamples);

    const auto trimDb = live.trim->load (std::memory_order_relaxed);

    if (trimDb != trimGainDb)
    {
        trimGainDb = trimDb;
        trimGain = std::pow (10.0f, trimDb / 20.0f);
    }

    auto peak = tsl::PeakMeter::blockPeak (left, numSamples);

    if (right != left)
        peak = juce::jmax (peak, tsl::PeakMeter::blockPeak (right, numSamples));

    const auto rate = sampleRate.load (std::memory_order_relaxed);
    const auto level = meter.process (peak * trimGain, numSamples, rate);

    meterLevel.store (level, std::memory_order_relaxed);
    slot.meterLevel.store (level, std::memory_order_relaxed);
    slot.trimDb.store (trimDb, std::memory_order_relaxed);
    slot.sampleRate.store (static_cast<float> (rate), std::memory_order_relaxed);
    slot.skip.store (isOn (live.skipAnalysis), std::memory_order_relaxed);
    slot.heartbeatMs.store (registryInUse.nowMs(), std::memory_order_release);
}

//==============================================================================
void TessaloomProcessor::run()
{
    // Paced by the analyzer's own input: a step per hop of new input, else a
    // short wait (a notify ends it early). Everything but the waiting counts
    // as load: steps, publications and the checks for new input alike.
    while (! threadShouldExit())
    {
        const auto start = juce::Time::getHighResolutionTicks();
        const auto stepped = runHop();
        countBusyTime (start);

        // After a successful step the loop goes straight on, so a backlog of several hops is
        // worked off without pauses.
        if (! stepped)
            wait (kAnalysisIdleWaitMs);
    }
}

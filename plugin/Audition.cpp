/*
 * Plays other tracks' taps through the plug-in's output while the audition is held, and fades back
 * to the block's own audio on release. For each block, renderAudition chooses slots from the
 * focus, the A and B selection or the ticked tracks, and addAuditionSource lists those with a
 * whole block ready. The listed sources are summed in chunks, filtered if a band is set and
 * crossfaded over the output. Read cursors, filter state and fade level carry over between blocks,
 * so calls must continue after release for the fade to finish.
 */
#include "plugin/TessaloomProcessor.h"

#include <cmath>

namespace
{
constexpr float kFadeSeconds = 0.02f;
// Indices into ParamChoices::audMode, so they must follow its order.
constexpr int kModeA = 0, kModeAB = 1, kModeB = 2;
constexpr float kLoudestSample = 16.0f;
} // namespace

// Gives -1 when no active slot has that owner. addAuditionSource ignores a negative index, so
// callers pass the result on unchecked.
int TessaloomProcessor::activeSlotOwnedBy (uint64_t owner) const noexcept
{
    for (int index = 0; index < TapRegistry::kNumSlots; ++index)
    {
        const auto& slot = getRegistry().slot (index);

        if (slot.active.load (std::memory_order_acquire) && slot.ownerUid.load (std::memory_order_acquire) == owner)
            return index;
    }

    return -1;
}

void TessaloomProcessor::addAuditionSource (AuditionList& list, int index, uint32_t nowMs, double rate, int numSamples) noexcept
{
    if (index < 0 || list.size >= TapRegistry::kNumSlots)
        return;

    const auto& slot = getRegistry().slot (index);
    const auto& ring = slot.ring;
    const auto slotNumber = static_cast<size_t> (index);

    // Skipping the analysis does not matter here; being fed does.
    if (! slot.active.load (std::memory_order_acquire)
        || nowMs - slot.heartbeatMs.load (std::memory_order_relaxed) >= TapRegistry::kLiveMs
        || ! (std::abs (slot.sampleRate.load (std::memory_order_relaxed) - static_cast<float> (rate)) <= 1.0f))
    {
        // Forgetting that it played makes a returning tap start near its newest audio instead of
        // at an old cursor.
        auditionPlaying[slotNumber] = false;
        return;
    }

    const auto written = ring.getWriteCount();
    const auto blockLength = static_cast<uint64_t> (numSamples);
    // The next frame to play. A write count below it is tested before the subtraction, which is
    // unsigned and would wrap.
    auto& cursor = auditionCursor[slotNumber];

    // Start (or start again) one block behind the writer.
    if (! auditionPlaying[slotNumber] || written < cursor || written - cursor >= 2 * blockLength)
    {
        // With blocks of 512 and 10240 frames written, playing starts at 9728. With only 300
        // written it starts at 0, and the check below waits for a full block.
        cursor = written < blockLength ? 0 : written - blockLength;
        auditionPlaying[slotNumber] = true;
    }

    // A writer that has not delivered a whole block yet is left out of this one; its cursor stays,
    // so no frames are skipped here.
    if (written - cursor < blockLength)
        return;

    // The entry keeps the cursor from before the advance, which is where this block's reading
    // begins.
    list.entries[static_cast<size_t> (list.size++)] = { index, slot.trimGainRead(), cursor };
    cursor += blockLength;
}

void TessaloomProcessor::renderAudition (float* left, float* right, int numSamples, bool held) noexcept
{
    if (held && ! auditionWasHeld)
    {
        // A new press starts each source afresh and clears the filters, so nothing of the previous
        // audition is heard.
        auditionPlaying.fill (false);

        for (auto& section : bandFilter)
            section.resetState();
    }

    auditionWasHeld = held;

    auto& registryInUse = getRegistry();
    const auto now = registryInUse.nowMs();
    const auto rate = sampleRate.load (std::memory_order_relaxed);
    const auto focus = isOn (live.focus);
    const auto mode = choiceIndex (live.audMode);
    // Each read whole; one that keeps meeting the panel's writes plays what it read last.
    readAuditionSelection (auditionSelectionRead);
    readTicked (auditionTickedRead);
    const auto a = auditionSelectionRead.a;
    const auto b = auditionSelectionRead.b;

    AuditionList list;
    const auto add = [&] (int slot) { addAuditionSource (list, slot, now, rate, numSamples); };

    // Focus needs only A. If A has no active slot, focusSlot is -1: mode A then adds nothing and
    // mode B every active slot.
    if (a != 0 && focus)
    {
        // With FOCUS, B is every other track: the rest.
        const auto focusSlot = activeSlotOwnedBy (a);

        for (int j = 0; j < TapRegistry::kNumSlots; ++j)
            if (registryInUse.slot (j).active.load (std::memory_order_acquire)
                && (mode == kModeAB || (mode == kModeA && j == focusSlot) || (mode == kModeB && j != focusSlot)))
                add (j);
    }
    else if (a != 0 && b != 0)
    {
        if (mode != kModeB)
            add (activeSlotOwnedBy (a));

        if (mode != kModeA)
            add (activeSlotOwnedBy (b));
    }
    else
    {
        // Without a usable selection the ticked tracks are heard together, whatever the mode.
        for (const auto owner : auditionTickedRead)
            if (owner != 0)
                add (activeSlotOwnedBy (owner));
    }

    const auto lowHz = auditionSelectionRead.lowHz;
    const auto highHz = auditionSelectionRead.highHz;
    const auto filterOn = isOn (live.audBand) && lowHz > 0.0f && lowHz < highHz;
    const auto sr = static_cast<float> (rate);

    // Sections are redesigned only when a band edge moves, not on every block.
    if (filterOn && (lowHz != designedLowHz || highHz != designedHighHz))
    {
        const auto cutoffs = tsl::bandFilterCutoffs (lowHz, highHz, sr);

        // The first two sections cut below the band, the others above it.
        for (size_t i = 0; i < bandFilter.size(); ++i)
            tsl::designSection (bandFilter[i], i < 2, i < 2 ? cutoffs.highPassHz : cutoffs.lowPassHz, sr);

        designedLowHz = lowHz;
        designedHighHz = highHz;
    }

    // The fade's change per sample: at 48 kHz, 1/960, so a full fade takes 960 samples. It is
    // negative once released.
    const auto step = (held ? 1.0f : -1.0f) / (kFadeSeconds * sr);

    for (int offset = 0; offset < numSamples; offset += kAuditionChunk)
    {
        const auto chunk = std::min (kAuditionChunk, numSamples - offset);
        std::fill_n (mixLeft.begin(), chunk, 0.0f);
        std::fill_n (mixRight.begin(), chunk, 0.0f);

        for (int entry = 0; entry < list.size; ++entry)
        {
            const auto& source = list.entries[static_cast<size_t> (entry)];
            const auto& ring = registryInUse.slot (source.slot).ring;

            // A chunk overwritten before or during the copy is left out, never played torn.
            if (! ring.readAt (source.start + static_cast<uint64_t> (offset), chunk, tempLeft.data(), tempRight.data()))
                continue;

            // What another process wrote is played only as sound: nothing non-finite, nothing
            // louder than +24 dB full scale.
            for (auto* samples : { tempLeft.data(), tempRight.data() })
                for (int i = 0; i < chunk; ++i)
                    samples[i] = std::isfinite (samples[i]) ? std::clamp (samples[i], -kLoudestSample, kLoudestSample) : 0.0f;

            juce::FloatVectorOperations::addWithMultiply (mixLeft.data(), tempLeft.data(), source.gain, chunk);
            juce::FloatVectorOperations::addWithMultiply (mixRight.data(), tempRight.data(), source.gain, chunk);
        }

        if (filterOn)
            for (auto& section : bandFilter)
            {
                // The sections run in series, the last argument keeping left and right histories
                // apart.
                section.process (mixLeft.data(), chunk, 0);
                section.process (mixRight.data(), chunk, 1);
            }

        auto* outLeft = left + offset;
        auto* outRight = right != nullptr ? right + offset : nullptr;

        for (int i = 0; i < chunk; ++i)
        {
            auditionFade = std::clamp (auditionFade + step, 0.0f, 1.0f);

            if (outRight != nullptr)
            {
                // At fade 0 the output is left as it was, at 1 the mix replaces it.
                outLeft[i] += (mixLeft[static_cast<size_t> (i)] - outLeft[i]) * auditionFade;
                outRight[i] += (mixRight[static_cast<size_t> (i)] - outRight[i]) * auditionFade;
            }
            else
            {
                // A mono output gets the average of both sides.
                const auto mono = (mixLeft[static_cast<size_t> (i)] + mixRight[static_cast<size_t> (i)]) * 0.5f;
                outLeft[i] += (mono - outLeft[i]) * auditionFade;
            }
        }
    }
}

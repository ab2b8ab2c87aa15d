#pragma once

#include "tools/cli/WavLayout.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tsl::cli
{

/** How many frames of audio the file really holds, counted without trusting its header's
    claim: for WAV and AIFF from where the audio starts and the file's size, for FLAC by
    decoding its frames with formats' FLAC reader. -1 for a format whose reader already counts
    only what is there. */
juce::int64 framesHeld (const juce::File& file, const WavLayout& wav, const juce::AudioFormatReader& reader, juce::AudioFormatManager& formats);

} // namespace tsl::cli

#pragma once

#include "tools/cli/ChunkHidingStream.h"

namespace tsl::cli
{

/** An AIFF file as JUCE's reader should see it: each 'cate' chunk (a loop's category tags,
    which JUCE 7's parser reads past its buffer on damaged tags) is renamed so that the reader
    skips it; every other byte reads as in the file. The analysis needs none of its metadata. */
class AiffSafeStream final : public ChunkHidingStream
{
public:
    explicit AiffSafeStream (const juce::File& file);

    /** Whether the file begins as an AIFF or AIFF-C file does. */
    static bool isAiff (const juce::File& file);

    /** What makes the file unfit for JUCE's reader, worded to follow its name: a chunk besides
        the audio that claims far more than the file holds, which the reader would allocate
        whole ("is damaged: its "INST" chunk claims ..."); empty when nothing does. */
    juce::String damage() const { return damageText; }

private:
    juce::String damageText;
};

} // namespace tsl::cli

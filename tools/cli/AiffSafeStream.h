#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tsl::cli
{

/** An AIFF file as JUCE's reader should see it: each 'cate' chunk (a loop's category tags,
    which JUCE 7's parser reads past its buffer on damaged tags) is renamed so that the reader
    skips it; every other byte reads as in the file. The analysis needs none of its metadata. */
class AiffSafeStream final : public juce::InputStream
{
public:
    explicit AiffSafeStream (const juce::File& file);

    bool failedToOpen() const { return source.failedToOpen(); }
    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return source.isExhausted(); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 position) override { return source.setPosition (position); }
    int read (void* destination, int maxBytes) override;

    /** Whether the file begins as an AIFF or AIFF-C file does. */
    static bool isAiff (const juce::File& file);

    /** What makes the file unfit for JUCE's reader, worded to follow its name: a chunk besides
        the audio that claims far more than the file holds, which the reader would allocate
        whole ("is damaged: its "INST" chunk claims ..."); empty when nothing does. */
    juce::String damage() const { return damageText; }

private:
    juce::String damageText;
    juce::FileInputStream source;
    std::vector<juce::int64> hiddenChunks;  // where each renamed chunk's id begins
};

} // namespace tsl::cli

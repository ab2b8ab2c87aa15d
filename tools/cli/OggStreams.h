#pragma once

#include <juce_core/juce_core.h>

namespace tsl::cli
{

/** How many logical streams an Ogg file begins, counted from the pages' "beginning of stream"
    flags, walking the page headers from the start: 0 when the stream is not Ogg. A chained
    file (one stream after another, as `cat a.ogg b.ogg` makes) or a multiplexed one begins
    more than one; JUCE's reader takes the first one's channel count and rate for all of them,
    and reads past its buffers where they differ. The walk stops at the first page that is not
    where the one before it says, so a damaged file is counted as far as it is whole. */
int oggStreamsBegun (juce::InputStream& stream);

/** What walking every page of an Ogg file's first stream found. Each page carries a checksum
    and a sequence number: the decoder drops a page that fails its checksum, and a gap in the
    numbers is pages lost, with their audio either way. */
struct OggDamage
{
    int pages = 0;
    int failedPages = 0;
    int missingPages = 0;
    /** The granule position (the stream's sample count) of the last whole page before the first damage, or -1. */
    juce::int64 firstDamagedSample = -1;
    /** The rate the Vorbis stream's identification header gives, to turn samples into time. */
    double sampleRate = 0.0;

    bool any() const noexcept { return failedPages > 0 || missingPages > 0; }
};

/** Walks the pages of the Ogg file at file; nothing found for a file that is not Ogg. */
OggDamage findOggDamage (const juce::File& file);

} // namespace tsl::cli

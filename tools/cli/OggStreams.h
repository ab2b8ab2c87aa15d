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

} // namespace tsl::cli

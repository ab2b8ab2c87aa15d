#pragma once

#include <juce_core/juce_core.h>

namespace tsl::png
{

/** Writes bytes into a file (made or emptied first), every one of them: false when any could
    not be written, as on a full disk, where JUCE's own writes would stop short and say nothing.
    The file may then hold part of them; write it beside its target and move it into place. */
bool writeEveryByte (const juce::File& file, const void* data, size_t size);

} // namespace tsl::png

#pragma once

#include <juce_graphics/juce_graphics.h>

/** The one way the project's programs write pictures: PNG, whole or not at all. */
namespace tsl::png
{

/** The image encoded as PNG; an empty block when it cannot be encoded. */
juce::MemoryBlock encode (const juce::Image& image);

/** Writes the image into the file as PNG: encoded first, written beside the file and moved
    into its place, so that the file is either the whole picture or as it was. False when
    nothing was written. */
bool write (const juce::Image& image, const juce::File& file);

} // namespace tsl::png

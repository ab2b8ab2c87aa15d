#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tsl::ui::pixelCopy
{

/** Writes the colour channels of count ARGB pixels as count packed RGB pixels (3 bytes each, in
    juce::PixelRGB's order), as PixelRGB::set takes them: sixteen at a time where the processor
    has the byte shuffles of AVX2's generation or NEON's interleaving loads and stores, eight
    as three 64-bit words elsewhere on a little-endian processor. */
void toRgb (juce::uint8* destination, const juce::PixelARGB* source, int count) noexcept;

/** Copies an area of an image into another of the same format, row by row, to destinationOrigin. */
void copyArea (const juce::Image& source, juce::Rectangle<int> area, juce::Image& destination, juce::Point<int> destinationOrigin);

/** One pixel at a time, which the faster paths must match to the bit. */
void toRgbPlain (juce::uint8* destination, const juce::PixelARGB* source, int count) noexcept;

} // namespace tsl::ui::pixelCopy

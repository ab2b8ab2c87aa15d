#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tsl::ui::pixelBlend
{

/** Blends count source pixels over count destination pixels, each to the bits
    juce::PixelARGB::blend gives: eight pixels at a time where the processor has
    AVX2, four where it has SSE2 (every x86-64 one) or NEON (every 64-bit ARM one),
    one at a time elsewhere. */
void blendRow (juce::PixelARGB* destination, const juce::PixelARGB* source, int count) noexcept;

/** The same source pixel over count destination pixels. */
void blendRowSolid (juce::PixelARGB* destination, juce::PixelARGB source, int count) noexcept;

/** The same source pixel over count pixels down a column (stride pixels apart), each as far as
    its level says: 0 leaves it, 1 to 255 blends as juce::PixelARGB::blend (source, level), 256
    blends the source whole. */
void blendColumn (juce::PixelARGB* destination, int stride, juce::PixelARGB source, const juce::uint16* levels, int count) noexcept;

/** The plain paths, one pixel at a time, which the lanes must match to the bit. */
void blendRowPlain (juce::PixelARGB* destination, const juce::PixelARGB* source, int count) noexcept;
void blendRowSolidPlain (juce::PixelARGB* destination, juce::PixelARGB source, int count) noexcept;
void blendColumnPlain (juce::PixelARGB* destination, int stride, juce::PixelARGB source, const juce::uint16* levels, int count) noexcept;

} // namespace tsl::ui::pixelBlend

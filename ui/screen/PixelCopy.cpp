/*
 * Copies pixels between images of one format, and turns rows of ARGB pixels into packed RGB by
 * dropping the alpha. toRgb tries the widest path first, AVX2 shuffles or NEON planes at sixteen
 * pixels a round, then words at eight, then single pixels; each helper returns how many it wrote,
 * and the next starts there. The fast helpers copy bytes as they lie, so they run only where
 * rgbIsArgbLessAlpha holds.
 */
#include "ui/screen/PixelCopy.h"

#include "engine/CpuFeatures.h"

#include <cstring>

#if TSL_AVX2_PATH
 #include <immintrin.h>
#endif

#if defined(__ARM_NEON)
 #include <arm_neon.h>
#endif

namespace tsl::ui::pixelCopy
{

void copyArea (const juce::Image& source, juce::Rectangle<int> area, juce::Image& destination, juce::Point<int> destinationOrigin)
{
    // Rows are copied as raw bytes sized by the destination's pixelStride, which fits the source
    // only if the formats are the same.
    jassert (source.getFormat() == destination.getFormat());
    const juce::Image::BitmapData from (const_cast<juce::Image&> (source), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                        juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (destination, destinationOrigin.x, destinationOrigin.y, area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);

    // Goes row by row, as the two images may have different line strides; only the area's own
    // bytes are touched.
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), static_cast<size_t> (area.getWidth() * to.pixelStride));
}

void toRgbPlain (juce::uint8* destination, const juce::PixelARGB* source, int count) noexcept
{
    // The colours are taken over as they are, still multiplied by alpha, so a translucent pixel
    // looks as if laid over black.
    for (int i = 0; i < count; ++i)
        reinterpret_cast<juce::PixelRGB*> (destination + 3 * i)->set (source[i]);
}

namespace
{
// Where an RGB pixel is the first three bytes of an ARGB one in memory.
#if ! (JUCE_MAC || JUCE_ANDROID || JUCE_BIG_ENDIAN)
constexpr bool rgbIsArgbLessAlpha = true;
#else
constexpr bool rgbIsArgbLessAlpha = false;
#endif

/** Eight pixels as three 64-bit words; returns how many were written. */
int toRgbByWords (juce::uint8* destination, const juce::PixelARGB* source, int count) noexcept
{
    int x = 0;

    for (; x + 8 <= count; x += 8)
    {
        // 64 bits wide, so that the shifts below by up to 56 bits do not lose a pixel's upper bits
        // too early.
        juce::uint64 p[8];

        for (int i = 0; i < 8; ++i)
            p[i] = source[x + i].getNativeARGB() & 0x00ffffffu;

        // Eight pixels of 24 bits fill three words exactly. Pixel 2 is split with 16 bits in the
        // first word and 8 in the second, pixel 5 with 8 in the second and 16 in the third.
        const juce::uint64 words[] { p[0] | (p[1] << 24) | (p[2] << 48), (p[2] >> 16) | (p[3] << 8) | (p[4] << 32) | (p[5] << 56),
                                     (p[5] >> 8) | (p[6] << 16) | (p[7] << 40) };
        std::memcpy (destination + 3 * x, words, sizeof (words));
    }

    return x;
}

#if TSL_AVX2_PATH
/** Sixteen pixels a round: each group of four packed into its twelve bytes, the groups joined into three stores. */
TSL_TARGET_AVX2 int toRgbByShuffles (juce::uint8* destination, const juce::uint8* source, int count) noexcept
{
    // Drops every fourth byte, the alpha; each -1 writes a zero, so the last four bytes are clear
    // for the OR with the next group.
    const auto pack = _mm_setr_epi8 (0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const auto* in = reinterpret_cast<const __m128i*> (source);
    auto* out = reinterpret_cast<__m128i*> (destination);
    int x = 0;

    for (; x + 16 <= count; x += 16, in += 4, out += 3)
    {
        const auto a = _mm_shuffle_epi8 (_mm_loadu_si128 (in), pack), b = _mm_shuffle_epi8 (_mm_loadu_si128 (in + 1), pack);
        const auto c = _mm_shuffle_epi8 (_mm_loadu_si128 (in + 2), pack), d = _mm_shuffle_epi8 (_mm_loadu_si128 (in + 3), pack);
        // The 48 bytes are shared out as a with 4 bytes of b, 8 of b with 8 of c, and 4 of c with
        // d.
        _mm_storeu_si128 (out, _mm_or_si128 (a, _mm_slli_si128 (b, 12)));
        _mm_storeu_si128 (out + 1, _mm_or_si128 (_mm_srli_si128 (b, 4), _mm_slli_si128 (c, 8)));
        _mm_storeu_si128 (out + 2, _mm_or_si128 (_mm_srli_si128 (c, 8), _mm_slli_si128 (d, 4)));
    }

    return x;
}
#endif

#if defined(__ARM_NEON)
/** Sixteen pixels a round: their bytes parted into four planes as they load, the first three stored interleaved again. */
int toRgbByPlanes (juce::uint8* destination, const juce::uint8* source, int count) noexcept
{
    int x = 0;

    for (; x + 16 <= count; x += 16)
    {
        const auto planes = vld4q_u8 (source + 4 * x);
        vst3q_u8 (destination + 3 * x, uint8x16x3_t { { planes.val[0], planes.val[1], planes.val[2] } });
    }

    return x;
}
#endif
} // namespace

void toRgb (juce::uint8* destination, const juce::PixelARGB* source, int count) noexcept
{
    // With a sixteen-pixel path and a count of 45, that path writes 32, the words 8 more and the
    // plain path the last 5.
    int done = 0;

    if constexpr (rgbIsArgbLessAlpha)
    {
       #if TSL_AVX2_PATH
        if (cpuHasAvx2())
            done = toRgbByShuffles (destination, reinterpret_cast<const juce::uint8*> (source), count);
       #elif defined(__ARM_NEON)
        if (! plainPathsAsked())
            done = toRgbByPlanes (destination, reinterpret_cast<const juce::uint8*> (source), count);
       #endif

        done += toRgbByWords (destination + 3 * done, source + done, count - done);
    }

    toRgbPlain (destination + 3 * done, source + done, count - done);
}

} // namespace tsl::ui::pixelCopy

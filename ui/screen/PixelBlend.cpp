/*
 * Blends premultiplied ARGB pixels over a row or column of destination pixels, each channel
 * becoming source + destination * (256 - source alpha) / 256. Compiling picks one set of bodies:
 * SSE2, NEON or plain. In the SSE2 set, the row functions may also ask cpuHasAvx2 at run time and
 * let loops of eight pixels go first. Each public function hands its position on from larger
 * groups to smaller ones and ends in its plain twin, which takes the pixels left over and sets the
 * result that the lanes have to equal.
 */
#include "ui/screen/PixelBlend.h"

#include "engine/CpuFeatures.h"

#include <cstring>

#if TSL_AVX2_PATH
 #include <immintrin.h>
#endif

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 // 1 selects the SSE2 bodies, 2 the NEON ones, and 0 those that pass straight on to the plain
 // functions.
 #define TESSALOOM_PIXEL_LANES 1
#elif defined(__ARM_NEON)
 #include <arm_neon.h>
 #define TESSALOOM_PIXEL_LANES 2
#else
 #define TESSALOOM_PIXEL_LANES 0
#endif

namespace tsl::ui::pixelBlend
{

// Both the measure for the lanes and the tail of blendRow, which calls it with the 0 to 3 pixels
// left over; a count of 0 does nothing.
void blendRowPlain (juce::PixelARGB* destination, const juce::PixelARGB* source, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i].blend (source[i]);
}

void blendRowSolidPlain (juce::PixelARGB* destination, juce::PixelARGB source, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[i].blend (source);
}

// stride counts pixels, not bytes, so the pointer steps by whole PixelARGBs from one row to the
// next.
void blendColumnPlain (juce::PixelARGB* destination, int stride, juce::PixelARGB source, const juce::uint16* levels, int count) noexcept
{
    for (int i = 0; i < count; ++i, destination += stride)
    {
        // 256 must not go through as an ordinary level of 0 to 255: it means the source as it is.
        // Level 0 skips the pixel, which the lanes match by adding a source scaled to nothing.
        if (levels[i] >= 256)
            destination->blend (source);
        else if (levels[i] > 0)
            destination->blend (source, levels[i]);
    }
}

#if TESSALOOM_PIXEL_LANES == 1
namespace
{
static_assert (sizeof (juce::PixelARGB) == 4, "four pixels fill one lane register");

/** Each channel: source + destination * (256 - source alpha) / 256, at most 255, as PixelARGB::blend.
    The channels of two pixels in 16-bit lanes: a product is at most 255 * 256 and never carries. */
inline __m128i blendHalf (__m128i destination, __m128i source, __m128i inverseAlpha) noexcept
{
    // The shift has to be the unsigned one, since a product can reach 65280 and set the top bit. A
    // source channel of 64 with alpha 128 over 200 gives 64 + (200 * 128 >> 8) = 164.
    return _mm_add_epi16 (source, _mm_srli_epi16 (_mm_mullo_epi16 (destination, inverseAlpha), 8));
}

/** 256 - alpha in every lane of each pixel: the alpha is the fourth byte in memory (ARGB, little-endian). */
inline __m128i inverseAlphaOf (__m128i sourceHalf) noexcept
{
    const auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (sourceHalf, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
    // Taking from 256, not 255, lets alpha 0 keep the destination exactly (200 * 256 >> 8 = 200),
    // while alpha 255 leaves none of it (255 * 1 >> 8 = 0).
    return _mm_sub_epi16 (_mm_set1_epi16 (256), alpha);
}

// Widens the bytes to 16 bits by interleaving them with zero, pixels 0 and 1 in the low half and 2
// and 3 in the high one, blends each half and packs them back in the same order.
inline __m128i blendFour (__m128i destination, __m128i source) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto sourceLow = _mm_unpacklo_epi8 (source, zero), sourceHigh = _mm_unpackhi_epi8 (source, zero);
    const auto low = blendHalf (_mm_unpacklo_epi8 (destination, zero), sourceLow, inverseAlphaOf (sourceLow));
    const auto high = blendHalf (_mm_unpackhi_epi8 (destination, zero), sourceHigh, inverseAlphaOf (sourceHigh));
    // The pack reads its lanes as signed and limits them to 0 … 255. A sum is at most 255 + 255 =
    // 510, so it stays positive and is cut to 255 instead of wrapping round.
    return _mm_packus_epi16 (low, high);
}

 #if TSL_AVX2_PATH
// The same sums eight pixels at a time, each 128-bit half of the registers four pixels as above.
TSL_TARGET_AVX2 TSL_INLINE __m256i inverseAlphaOfEight (__m256i sourceHalf) noexcept
{
    const auto alpha = _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (sourceHalf, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
    return _mm256_sub_epi16 (_mm256_set1_epi16 (256), alpha);
}

TSL_TARGET_AVX2 TSL_INLINE __m256i blendHalfOfEight (__m256i destination, __m256i source, __m256i inverseAlpha) noexcept
{
    return _mm256_add_epi16 (source, _mm256_srli_epi16 (_mm256_mullo_epi16 (destination, inverseAlpha), 8));
}

// zero comes from the caller, which makes it once before its loop.
TSL_TARGET_AVX2 TSL_INLINE __m256i blendEight (__m256i destination, __m256i source, __m256i zero) noexcept
{
    // AVX2 unpacks within each 128-bit half, so low holds pixels 0, 1, 4 and 5 and high holds 2,
    // 3, 6 and 7. The pack works by halves too and puts them back in order, so no permute is
    // needed.
    const auto sourceLow = _mm256_unpacklo_epi8 (source, zero), sourceHigh = _mm256_unpackhi_epi8 (source, zero);
    const auto low = blendHalfOfEight (_mm256_unpacklo_epi8 (destination, zero), sourceLow, inverseAlphaOfEight (sourceLow));
    const auto high = blendHalfOfEight (_mm256_unpackhi_epi8 (destination, zero), sourceHigh, inverseAlphaOfEight (sourceHigh));
    return _mm256_packus_epi16 (low, high);
}

/** How many pixels of the row were blended eight at a time. */
TSL_TARGET_AVX2 int blendRowWide (juce::uint8* destination, const juce::uint8* source, int count) noexcept
{
    const auto zero = _mm256_setzero_si256();
    int i = 0;

    for (; i + 8 <= count; i += 8)
    {
        // i counts pixels and the pointers count bytes, hence 4 * i. Loads and stores are the
        // unaligned kind, as a row may start at any pixel.
        auto* out = reinterpret_cast<__m256i*> (destination + 4 * i);
        _mm256_storeu_si256 (out, blendEight (_mm256_loadu_si256 (out), _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (source + 4 * i)), zero));
    }

    // A multiple of eight, or 0 for a shorter row; the caller goes on from this pixel.
    return i;
}

TSL_TARGET_AVX2 int blendRowSolidWide (juce::uint8* destination, juce::uint32 source, int count) noexcept
{
    const auto zero = _mm256_setzero_si256();
    // The cast to int only suits the intrinsic's parameter; the pixel's 32 bits stay as they are.
    const auto eight = _mm256_set1_epi32 (static_cast<int> (source));
    int i = 0;

    for (; i + 8 <= count; i += 8)
    {
        auto* out = reinterpret_cast<__m256i*> (destination + 4 * i);
        _mm256_storeu_si256 (out, blendEight (_mm256_loadu_si256 (out), eight, zero));
    }

    return i;
}
 #endif
} // namespace

// Each loop goes on where the one before stopped. With AVX2 and a count of 15, the first blends 8
// pixels, the next 4 more, and the plain path the last 3.
void blendRow (juce::PixelARGB* destination, const juce::PixelARGB* source, int count) noexcept
{
    int i = 0;

   #if TSL_AVX2_PATH
    // AVX2 instructions would stop the program on a processor without them, so they run only after
    // this check. Otherwise i stays 0 and the groups of four start at the first pixel.
    if (cpuHasAvx2())
        i = blendRowWide (reinterpret_cast<juce::uint8*> (destination), reinterpret_cast<const juce::uint8*> (source), count);
   #endif

    for (; i + 4 <= count; i += 4)
    {
        auto* out = reinterpret_cast<__m128i*> (destination + i);
        _mm_storeu_si128 (out, blendFour (_mm_loadu_si128 (out), _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + i))));
    }

    blendRowPlain (destination + i, source + i, count - i);
}

void blendRowSolid (juce::PixelARGB* destination, juce::PixelARGB source, int count) noexcept
{
    const auto four = _mm_set1_epi32 (static_cast<int> (source.getNativeARGB()));
    const auto zero = _mm_setzero_si128();
    // All four pixels are the same, so one widened half and one inverse alpha serve both halves of
    // every group.
    const auto sourceHalf = _mm_unpacklo_epi8 (four, zero);
    const auto inverseAlpha = inverseAlphaOf (sourceHalf);
    int i = 0;

   #if TSL_AVX2_PATH
    if (cpuHasAvx2())
        i = blendRowSolidWide (reinterpret_cast<juce::uint8*> (destination), source.getNativeARGB(), count);
   #endif

    for (; i + 4 <= count; i += 4)
    {
        auto* out = reinterpret_cast<__m128i*> (destination + i);
        const auto pixels = _mm_loadu_si128 (out);
        const auto low = blendHalf (_mm_unpacklo_epi8 (pixels, zero), sourceHalf, inverseAlpha);
        const auto high = blendHalf (_mm_unpackhi_epi8 (pixels, zero), sourceHalf, inverseAlpha);
        _mm_storeu_si128 (out, _mm_packus_epi16 (low, high));
    }

    blendRowSolidPlain (destination + i, source, count - i);
}

void blendColumn (juce::PixelARGB* destination, int stride, juce::PixelARGB source, const juce::uint16* levels, int count) noexcept
{
    // A level scales the source as blend (source, level) does, (level * channel) >> 8; 256 keeps it whole.
    const auto zero = _mm_setzero_si128();
    const auto sourceHalf = _mm_unpacklo_epi8 (_mm_set1_epi32 (static_cast<int> (source.getNativeARGB())), zero);
    auto* p = reinterpret_cast<char*> (destination);
    // The stride in bytes, as p is a char pointer; the 4 is the size of a pixel. Widening before
    // multiplying keeps the product from overflowing an int.
    const auto step = static_cast<ptrdiff_t> (stride) * 4;
    // memcpy moves the four bytes without asking anything of the pointer's alignment or type.
    const auto load = [] (const char* pixel) { int value; std::memcpy (&value, pixel, 4); return value; };
    const auto store = [] (char* pixel, __m128i from) { const int value = _mm_cvtsi128_si32 (from); std::memcpy (pixel, &value, 4); };
    int i = 0;

    for (; i + 4 <= count; i += 4, p += 4 * step)
    {
        // The pixels of a column are not adjacent, so they are gathered one by one. _mm_set_epi32
        // takes the highest lane first, which puts the topmost pixel in lane 0.
        const auto pixels = _mm_set_epi32 (load (p + 3 * step), load (p + 2 * step), load (p + step), load (p));
        const auto l = [levels, i] (int k) { return static_cast<short> (levels[i + k]); };
        // Each level is repeated over the four channels of its pixel, levels 0 and 1 in the low
        // half and 2 and 3 in the high one, as the unpacked pixels lie.
        const auto lowLevels = _mm_set_epi16 (l (1), l (1), l (1), l (1), l (0), l (0), l (0), l (0));
        const auto highLevels = _mm_set_epi16 (l (3), l (3), l (3), l (3), l (2), l (2), l (2), l (2));
        // Alpha is scaled along with the colours, so the source stays premultiplied: at level 128
        // a channel of 200 becomes 200 * 128 >> 8 = 100. The largest product, 255 * 256, still
        // fits 16 bits.
        const auto lowSource = _mm_srli_epi16 (_mm_mullo_epi16 (sourceHalf, lowLevels), 8);
        const auto highSource = _mm_srli_epi16 (_mm_mullo_epi16 (sourceHalf, highLevels), 8);
        // The inverse alpha must come from the scaled source. An opaque pixel at level 128 has
        // alpha 127 and keeps 129/256 of the destination; at level 0 it keeps 256/256, so no
        // branch is needed.
        const auto low = blendHalf (_mm_unpacklo_epi8 (pixels, zero), lowSource, inverseAlphaOf (lowSource));
        const auto high = blendHalf (_mm_unpackhi_epi8 (pixels, zero), highSource, inverseAlphaOf (highSource));
        const auto blended = _mm_packus_epi16 (low, high);
        store (p, blended);
        // store writes the lowest 32 bits, so each further pixel is first shifted down by its
        // four, eight or twelve bytes.
        store (p + step, _mm_srli_si128 (blended, 4));
        store (p + 2 * step, _mm_srli_si128 (blended, 8));
        store (p + 3 * step, _mm_srli_si128 (blended, 12));
    }

    // p has moved on with the loop, while levels has not and still needs i added.
    blendColumnPlain (reinterpret_cast<juce::PixelARGB*> (p), stride, source, levels + i, count - i);
}
#elif TESSALOOM_PIXEL_LANES == 2
namespace
{
static_assert (sizeof (juce::PixelARGB) == 4, "four pixels fill one lane register");

/** The same sums as the x86 lanes, in NEON's 16-bit lanes: each channel source + destination *
    (256 - source alpha) / 256, two pixels a half, narrowed back with saturation at 255. */
inline uint16x8_t blendHalf (uint16x8_t destination, uint16x8_t source, uint16x8_t inverseAlpha) noexcept
{
    return vaddq_u16 (source, vshrq_n_u16 (vmulq_u16 (destination, inverseAlpha), 8));
}

/** 256 - alpha in every lane of each of the two pixels: the alpha is the fourth byte in memory. */
inline uint16x8_t inverseAlphaOf (uint16x8_t sourceHalf) noexcept
{
    // Lanes 3 and 7 hold the alphas of the first and second pixel; each fills the four lanes of
    // its own pixel.
    const auto alpha = vcombine_u16 (vdup_laneq_u16 (sourceHalf, 3), vdup_laneq_u16 (sourceHalf, 7));
    return vsubq_u16 (vdupq_n_u16 (256), alpha);
}

inline uint8x16_t blendFour (uint8x16_t destination, uint8x16_t source) noexcept
{
    const auto sourceLow = vmovl_u8 (vget_low_u8 (source)), sourceHigh = vmovl_high_u8 (source);
    const auto low = blendHalf (vmovl_u8 (vget_low_u8 (destination)), sourceLow, inverseAlphaOf (sourceLow));
    const auto high = blendHalf (vmovl_high_u8 (destination), sourceHigh, inverseAlphaOf (sourceHigh));
    // vqmovn_u16 narrows with saturation, so a sum above 255 becomes 255; a plain narrowing would
    // keep only its low byte.
    return vcombine_u8 (vqmovn_u16 (low), vqmovn_u16 (high));
}

inline uint8x16_t loadFour (const void* pixels) noexcept { return vld1q_u8 (static_cast<const uint8_t*> (pixels)); }
inline void storeFour (void* pixels, uint8x16_t value) noexcept { vst1q_u8 (static_cast<uint8_t*> (pixels), value); }
} // namespace

void blendRow (juce::PixelARGB* destination, const juce::PixelARGB* source, int count) noexcept
{
    int i = 0;

    for (; i + 4 <= count; i += 4)
        storeFour (destination + i, blendFour (loadFour (destination + i), loadFour (source + i)));

    blendRowPlain (destination + i, source + i, count - i);
}

void blendRowSolid (juce::PixelARGB* destination, juce::PixelARGB source, int count) noexcept
{
    // Two copies of the pixel, widened to 16 bits, make up the half used for both halves of each
    // group, so its inverse alpha is worked out once.
    const auto sourceHalf = vmovl_u8 (vreinterpret_u8_u32 (vdup_n_u32 (source.getNativeARGB())));
    const auto inverseAlpha = inverseAlphaOf (sourceHalf);
    int i = 0;

    for (; i + 4 <= count; i += 4)
    {
        const auto pixels = loadFour (destination + i);
        const auto low = blendHalf (vmovl_u8 (vget_low_u8 (pixels)), sourceHalf, inverseAlpha);
        const auto high = blendHalf (vmovl_high_u8 (pixels), sourceHalf, inverseAlpha);
        storeFour (destination + i, vcombine_u8 (vqmovn_u16 (low), vqmovn_u16 (high)));
    }

    blendRowSolidPlain (destination + i, source, count - i);
}

void blendColumn (juce::PixelARGB* destination, int stride, juce::PixelARGB source, const juce::uint16* levels, int count) noexcept
{
    // A level scales the source as blend (source, level) does, (level * channel) >> 8; 256 keeps it whole.
    const auto sourceHalf = vmovl_u8 (vreinterpret_u8_u32 (vdup_n_u32 (source.getNativeARGB())));
    auto* p = reinterpret_cast<char*> (destination);
    const auto step = static_cast<ptrdiff_t> (stride) * 4;
    int i = 0;

    for (; i + 4 <= count; i += 4, p += 4 * step)
    {
        // Column pixels lie a stride apart, so they are collected here, blended as one register,
        // and copied back to their rows from the same array.
        uint32_t four[4];
        for (int k = 0; k < 4; ++k)
            std::memcpy (four + k, p + k * step, 4);

        const auto pixels = vreinterpretq_u8_u32 (vld1q_u32 (four));
        const auto level = [levels, i] (int k) { return vdup_n_u16 (levels[i + k]); };
        // Levels 0 and 1 scale the low pair and 2 and 3 the high one. Each multiplies all four
        // channels, alpha included, before the inverse alpha is taken from the result.
        const auto lowSource = vshrq_n_u16 (vmulq_u16 (sourceHalf, vcombine_u16 (level (0), level (1))), 8);
        const auto highSource = vshrq_n_u16 (vmulq_u16 (sourceHalf, vcombine_u16 (level (2), level (3))), 8);
        const auto low = blendHalf (vmovl_u8 (vget_low_u8 (pixels)), lowSource, inverseAlphaOf (lowSource));
        const auto high = blendHalf (vmovl_high_u8 (pixels), highSource, inverseAlphaOf (highSource));
        vst1q_u32 (four, vreinterpretq_u32_u8 (vcombine_u8 (vqmovn_u16 (low), vqmovn_u16 (high))));

        for (int k = 0; k < 4; ++k)
            std::memcpy (p + k * step, four + k, 4);
    }

    blendColumnPlain (reinterpret_cast<juce::PixelARGB*> (p), stride, source, levels + i, count - i);
}
#else
// Without lanes the three public functions just pass on their arguments, so callers use the same
// names on every processor.
void blendRow (juce::PixelARGB* destination, const juce::PixelARGB* source, int count) noexcept
{
    blendRowPlain (destination, source, count);
}

void blendRowSolid (juce::PixelARGB* destination, juce::PixelARGB source, int count) noexcept
{
    blendRowSolidPlain (destination, source, count);
}

void blendColumn (juce::PixelARGB* destination, int stride, juce::PixelARGB source, const juce::uint16* levels, int count) noexcept
{
    blendColumnPlain (destination, stride, source, levels, count);
}
#endif

} // namespace tsl::ui::pixelBlend

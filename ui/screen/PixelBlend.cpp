#include "ui/screen/PixelBlend.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define TESSALOOM_PIXEL_LANES 1
#else
 #define TESSALOOM_PIXEL_LANES 0
#endif

namespace tsl::ui::pixelBlend
{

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

#if TESSALOOM_PIXEL_LANES
namespace
{
static_assert (sizeof (juce::PixelARGB) == 4, "four pixels fill one lane register");

/** Each channel: source + destination * (256 - source alpha) / 256, at most 255, as PixelARGB::blend.
    The channels of two pixels in 16-bit lanes: a product is at most 255 * 256 and never carries. */
inline __m128i blendHalf (__m128i destination, __m128i source, __m128i inverseAlpha) noexcept
{
    return _mm_add_epi16 (source, _mm_srli_epi16 (_mm_mullo_epi16 (destination, inverseAlpha), 8));
}

/** 256 - alpha in every lane of each pixel: the alpha is the fourth byte in memory (ARGB, little-endian). */
inline __m128i inverseAlphaOf (__m128i sourceHalf) noexcept
{
    const auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (sourceHalf, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
    return _mm_sub_epi16 (_mm_set1_epi16 (256), alpha);
}

inline __m128i blendFour (__m128i destination, __m128i source) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto sourceLow = _mm_unpacklo_epi8 (source, zero), sourceHigh = _mm_unpackhi_epi8 (source, zero);
    const auto low = blendHalf (_mm_unpacklo_epi8 (destination, zero), sourceLow, inverseAlphaOf (sourceLow));
    const auto high = blendHalf (_mm_unpackhi_epi8 (destination, zero), sourceHigh, inverseAlphaOf (sourceHigh));
    return _mm_packus_epi16 (low, high);
}
} // namespace

void blendRow (juce::PixelARGB* destination, const juce::PixelARGB* source, int count) noexcept
{
    int i = 0;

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
    const auto sourceHalf = _mm_unpacklo_epi8 (four, zero);
    const auto inverseAlpha = inverseAlphaOf (sourceHalf);
    int i = 0;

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
#else
void blendRow (juce::PixelARGB* destination, const juce::PixelARGB* source, int count) noexcept
{
    blendRowPlain (destination, source, count);
}

void blendRowSolid (juce::PixelARGB* destination, juce::PixelARGB source, int count) noexcept
{
    blendRowSolidPlain (destination, source, count);
}
#endif

} // namespace tsl::ui::pixelBlend

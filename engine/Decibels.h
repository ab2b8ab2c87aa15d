#pragma once

#include <cstdint>
#include <cstring>

namespace tsl
{

/** What silence reads: 10 × log10 (1e-12). */
inline constexpr float silenceDb = -120.0f;

/** Every power-to-dB conversion of the engine, 10 × log10 (power + 1e-12):
    silence reads -120 dB. Computed here rather than by the C library, whose
    log10 is several times slower and keeps the engine's row loops from
    vectorising; the result is within 1e-5 dB of the exact value, which is
    no further than rounding to float puts it, and the same on every platform.
    power must not be negative; infinity and NaN pass through. */
inline float powerToDb (float power) noexcept
{
    const float x = power + 1e-12f;
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);

    // x = 2^e × m with m in [√½, √2), so that ln m stays small.
    constexpr std::int32_t sqrtHalfBits = 0x3f3504f3;
    // Unsigned, so that no input (not even a negative one) can overflow.
    const auto shifted = static_cast<std::int32_t> (static_cast<std::uint32_t> (bits) - static_cast<std::uint32_t> (sqrtHalfBits));
    const auto exponent = static_cast<float> (shifted >> 23);
    const std::int32_t mantissaBits = (shifted & 0x007fffff) + sqrtHalfBits;
    float m;
    std::memcpy (&m, &mantissaBits, sizeof m);

    // ln m = 2 atanh t, t = (m − 1) / (m + 1), |t| ≤ 0.172: five terms of the
    // series leave an error below float precision.
    const auto t = (m - 1.0f) / (m + 1.0f);
    const auto t2 = t * t;
    const auto series = 1.0f + t2 * (1.0f / 3.0f + t2 * (1.0f / 5.0f + t2 * (1.0f / 7.0f + t2 * (1.0f / 9.0f))));
    constexpr float dbPerOctave = 3.0102999566398120f; // 10 log10 2
    constexpr float dbPerNeper = 4.3429448190325183f;  // 10 / ln 10
    const auto db = exponent * dbPerOctave + (2.0f * dbPerNeper) * t * series;

    // Infinity and NaN (all exponent bits set) are returned as they came, by
    // a select on the bits, which keeps loops of this function vectorisable.
    std::int32_t dbBits;
    std::memcpy (&dbBits, &db, sizeof dbBits);
    const auto keepDb = -static_cast<std::int32_t> ((bits & 0x7f800000) != 0x7f800000);
    const auto resultBits = (dbBits & keepDb) | (bits & ~keepDb);
    float result;
    std::memcpy (&result, &resultBits, sizeof result);
    return result;
}

} // namespace tsl

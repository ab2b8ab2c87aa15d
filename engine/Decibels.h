#pragma once

#include <cmath>

namespace tsl
{

/** What silence reads: 10 × log10 (1e-12). */
inline constexpr float silenceDb = -120.0f;

/** Every power-to-dB conversion of the engine: silence reads -120 dB. */
inline float powerToDb (float power) noexcept
{
    return 10.0f * std::log10 (power + 1e-12f);
}

} // namespace tsl

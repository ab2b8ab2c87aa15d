/*
 * Stateless curves over band centre frequencies: a dB offset, a coverage factor and the strength
 * with which one band spreads onto another. Each weighting acts in a single mode and is neutral
 * otherwise, while spreadWeight() measures distance through erbRate().
 */
#include "engine/MaskingCurves.h"

#include "engine/EngineSettings.h"

#include <algorithm>
#include <cmath>

namespace tsl
{

namespace
{
/** B-weighting magnitude (poles at 12194, 158.5 and 20.6 Hz), in double. */
double bWeighting (double f) noexcept
{
    const auto f2 = f * f;
    return 148693636.0 * f2 * f / (std::sqrt (f2 + 25122.25) * (f2 + 424.36) * (f2 + 148693636.0));
}
} // namespace

float weightOffsetDbAt (int weighting, float frequencyHz) noexcept
{
    if (weighting != weightingLoudness)
        return 0.0f;

    // The 1e-12 keeps the logarithm finite at 0 Hz, where the curve is zero; 0.17 dB brings 1 kHz
    // to about 0 dB.
    return static_cast<float> (20.0 * std::log10 (bWeighting (frequencyHz) + 1e-12) + 0.17);
}

float weightFactorAt (int weighting, float frequencyHz) noexcept
{
    if (weighting != weightingLowEnd)
        return 1.0f;

    return 1.0f + 0.25f * std::clamp ((250.0f - frequencyHz) / 100.0f, 0.0f, 1.0f)
         - 0.2f * std::clamp ((frequencyHz - 6000.0f) / 4000.0f, 0.0f, 1.0f);
}

float erbRate (float frequencyHz) noexcept
{
    return 21.4f * std::log10 (0.00437f * frequencyHz + 1.0f);
}

float spreadWeight (int spreadMode, float maskedCentreHz, float maskerCentreHz) noexcept
{
    if (spreadMode == spreadOff)
        return maskedCentreHz == maskerCentreHz ? 1.0f : 0.0f;

    const auto erbDistance = erbRate (maskedCentreHz) - erbRate (maskerCentreHz);
    // The first half ERB is free: 2.5 ERB above the masker in wide mode leaves 2 * 6 = 12 dB, a
    // weight of about 0.063.
    const auto beyondHalfErb = std::max (std::abs (erbDistance) - 0.5f, 0.0f);

    // A masker below the masked band spreads upwards with the shallower slope.
    const auto dbPerErb = erbDistance > 0.0f ? (spreadMode == spreadWide ? 6.0f : 10.0f)
                                   : (spreadMode == spreadWide ? 14.0f : 18.0f);
    const auto attenuationDb = dbPerErb * beyondHalfErb;
    return attenuationDb < 40.0f ? std::pow (10.0f, -attenuationDb / 10.0f) : 0.0f;
}

} // namespace tsl

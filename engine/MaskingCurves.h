#pragma once

namespace tsl
{

/** Weighting offset in dB of a band centred at frequencyHz (enters the playing test). */
float weightOffsetDbAt (int weighting, float frequencyHz) noexcept;

/** Weighting factor of a band centred at frequencyHz (scales every coverage value). */
float weightFactorAt (int weighting, float frequencyHz) noexcept;

/** ERB-rate of a frequency, in single precision. */
float erbRate (float frequencyHz) noexcept;

/** Spreading weight of a masker band onto a masked band, 0 below -40 dB. */
float spreadWeight (int spreadMode, float maskedCentreHz, float maskerCentreHz) noexcept;

} // namespace tsl

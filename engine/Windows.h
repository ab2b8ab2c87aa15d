#pragma once

namespace tsl
{

/** Modified Bessel function of the first kind, order 0, as a 40-term series. */
double besselI0 (double z) noexcept;

/** Fills table with the periodic window of the given type (see WindowType), computed in double. */
void fillWindow (int windowType, float* table, int size) noexcept;

/** Half width, in bins, of the window's main lobe, to which a band is widened for display. */
float lobeHalfWidthBins (int windowType) noexcept;

} // namespace tsl

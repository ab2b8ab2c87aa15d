/*
 * Computes window tables in double and stores them as float, one formula per window type, with a
 * Bessel series behind the Kaiser shape. fillWindow samples windowAt at j / size, so x starts at 0
 * and stays below 1.
 */
#include "engine/Windows.h"

#include "engine/EngineSettings.h"

#include <algorithm>
#include <cmath>

namespace tsl
{

double besselI0 (double z) noexcept
{
    const auto halfZ = z / 2.0;
    double term = 1.0;
    double sum = 1.0;

    for (int k = 1; k <= 39; ++k)
    {
        const auto factor = halfZ / k;
        // Each term is built from the one before, without separate powers and factorials: z = 2
        // gives 1, 1, 0.25 and so on.
        term *= factor * factor;
        sum += term;
    }

    return sum;
}

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double kaiserBeta = 10.0;

double windowAt (int windowType, double x) noexcept
{
    switch (windowType)
    {
        case hannWindow:
            return 0.5 - 0.5 * std::cos (twoPi * x);

        case kaiserWindow:
        {
            const auto t = 2.0 * x - 1.0;
            // Dividing by the value at t = 0 makes the peak 1; the max keeps the square root's
            // argument from going negative.
            return besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - t * t))) / besselI0 (kaiserBeta);
        }

        case flatTopWindow:
            return 0.21557895 - 0.41663158 * std::cos (twoPi * x) + 0.277263158 * std::cos (2.0 * twoPi * x)
                 - 0.083578947 * std::cos (3.0 * twoPi * x) + 0.006947368 * std::cos (4.0 * twoPi * x);

        case blackmanHarrisWindow:
        default:
            return 0.35875 - 0.48829 * std::cos (twoPi * x) + 0.14128 * std::cos (2.0 * twoPi * x)
                 - 0.01168 * std::cos (3.0 * twoPi * x);
    }
}
} // namespace

void fillWindow (int windowType, float* table, int size) noexcept
{
    for (int j = 0; j < size; ++j)
        table[j] = static_cast<float> (windowAt (windowType, static_cast<double> (j) / size));
}

float lobeHalfWidthBins (int windowType) noexcept
{
    constexpr float widths[] = { 1.2f, 2.4f, 2.0f, 3.0f };
    // The clamp keeps an unknown type inside the table: -1 reads 1.2 and 7 reads 3.
    return widths[std::clamp (windowType, 0, 3)];
}

} // namespace tsl

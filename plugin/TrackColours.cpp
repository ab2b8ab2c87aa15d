#include "plugin/TrackColours.h"

#include <cmath>
#include <limits>

namespace
{
struct Lab
{
    double l, a, b;
};

double linearFromSrgb (uint32_t channel) noexcept
{
    const auto c = static_cast<double> (channel & 0xffu) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

/** Oklab: distances in it follow hue as the eye sees it, blue included. */
Lab labOf (uint32_t rgb) noexcept
{
    const auto r = linearFromSrgb (rgb >> 16), g = linearFromSrgb (rgb >> 8), b = linearFromSrgb (rgb);
    const auto l = std::cbrt (0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const auto m = std::cbrt (0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const auto s = std::cbrt (0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return { 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
             1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
             0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s };
}
} // namespace

int nearestTrackColour (uint32_t rgb) noexcept
{
    // The track colours are all light; a host's are often dark. Lightness counts for a
    // quarter, so that dark red is pink rather than slate.
    constexpr double lightnessWeight = 0.25;
    const auto wanted = labOf (rgb);
    auto best = 0;
    auto bestDistance = std::numeric_limits<double>::max();

    for (int i = 0; i < static_cast<int> (kTrackColours.size()); ++i)
    {
        const auto candidate = labOf (kTrackColours[static_cast<size_t> (i)].argb);
        const auto dl = lightnessWeight * (candidate.l - wanted.l);
        const auto da = candidate.a - wanted.a, db = candidate.b - wanted.b;

        if (const auto distance = dl * dl + da * da + db * db; distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }

    return best;
}

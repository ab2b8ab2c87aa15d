/*
 * Turns setting indices and the sample rate into the analysis grid: transform sizes, hop length
 * and bands spaced evenly in octaves. Setting indices are clamped to their range, so a stray one
 * still gives a valid layout.
 */
#include "engine/BandLayout.h"

#include <algorithm>
#include <cmath>

namespace tsl
{

namespace
{
constexpr int kMaxFftSize = 131072;
constexpr int kMinHopSize = 16;
constexpr int kOctaves = 10;
constexpr float kLowestCentreHz = 20.0f;
} // namespace

std::array<int, 3> fftSizesFor (double sampleRate, int resIndex, bool multiRes) noexcept
{
    const int rateFactor = sampleRate > 150000.0 ? 4 : (sampleRate > 75000.0 ? 2 : 1);
    // At 48 kHz, index 2 gives 8192, and with multiRes 8192, 2048 and 512; index 5 at 192 kHz
    // would reach 262144 and is capped at 131072.
    const int main = std::min (kMaxFftSize, (2048 << std::clamp (resIndex, 0, 5)) * rateFactor);

    if (! multiRes)
        return { main, main, main };

    return { main, std::max (512 * rateFactor, main / 4), std::max (512 * rateFactor, main / 16) };
}

int hopSizeFor (double sampleRate, int rateIndex) noexcept
{
    constexpr double stepsPerSecond[] = { 20.0, 40.0, 80.0, 160.0 };
    const auto hop = std::lround (sampleRate / stepsPerSecond[std::clamp (rateIndex, 0, 3)]);
    return std::max (kMinHopSize, static_cast<int> (hop));
}

int bandsPerOctave (int bandsIndex) noexcept
{
    constexpr int perOctave[] = { 3, 6, 12, 24 };
    return perOctave[std::clamp (bandsIndex, 0, 3)];
}

int bandCountFor (int bandsIndex) noexcept
{
    return kOctaves * bandsPerOctave (bandsIndex) + 1;
}

int regionForBand (float centreHz) noexcept
{
    return centreHz < 250.0f ? 0 : (centreHz < 2000.0f ? 1 : 2);
}

Band bandAt (int j, int bandsIndex, double sampleRate) noexcept
{
    const auto bpo = static_cast<float> (bandsPerOctave (bandsIndex));
    // Half a band step, so that band j's upper edge meets band j + 1's lower one.
    const auto ratio = std::pow (2.0f, 0.5f / bpo);
    const auto top = 0.49f * static_cast<float> (sampleRate);
    const auto centre = kLowestCentreHz * std::pow (2.0f, static_cast<float> (j) / bpo);
    // A band wholly above top gets both edges at top and so has zero width.
    return { centre, std::min (centre / ratio, top), std::min (centre * ratio, top) };
}

} // namespace tsl

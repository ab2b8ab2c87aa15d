#pragma once

#include "engine/EngineSettings.h"

#include <array>
#include <cstddef>

/** The texts and ranges of the analysis parameters, free of the plug-in
    framework so that the command-line analyzer speaks the panel's language.
    Choice values are indices into these lists; the order is part of the
    saved state. */
namespace ParamChoices
{
inline constexpr std::array<const char*, 6> integ { "0.5 s", "1 s", "2 s", "4 s", "8 s", "Hold" };
inline constexpr std::array<const char*, 6> res { "23 Hz", "12 Hz", "5.9 Hz", "2.9 Hz", "1.5 Hz", "0.7 Hz" };
inline constexpr std::array<const char*, 4> rate { "50 ms", "25 ms", "12 ms", "6 ms" };
inline constexpr std::array<const char*, 4> bands { "1/3 oct", "1/6 oct", "1/12 oct", "1/24 oct" };
inline constexpr std::array<const char*, 4> window { "Hann", "Blackman-Harris", "Kaiser", "Flat Top" };
inline constexpr std::array<const char*, 3> spread { "Off", "Critical", "Wide" };
inline constexpr std::array<const char*, 3> weight { "Flat", "Low End", "Loudness" };
inline constexpr std::array<const char*, 5> channel { "Stereo", "Mid", "Side", "Left", "Right" };
inline constexpr std::array<const char*, 3> speed { "Fast", "Medium", "Slow" };
inline constexpr std::array<const char*, 3> drange { "48 dB", "72 dB", "96 dB" };
inline constexpr std::array<const char*, 3> audMode { "A", "A+B", "B" };
} // namespace ParamChoices

/** A linear float parameter's range; the step is what the host snaps to. */
struct FloatParamRange
{
    float start, end, step, defaultValue;
};

inline constexpr FloatParamRange kTrimRange { -36.0f, 12.0f, 0.1f, 0.0f };
inline constexpr FloatParamRange kSensRange { 0.0f, 100.0f, 1.0f, 50.0f };
inline constexpr FloatParamRange kDepthRange { 12.0f, 42.0f, 1.0f, 24.0f };
inline constexpr FloatParamRange kFloorRange { -96.0f, -36.0f, 1.0f, -70.0f };

inline constexpr float kTrimMinDb = kTrimRange.start;
inline constexpr float kTrimMaxDb = kTrimRange.end;

/** Five analysis parameters set at once by a precision preset. */
struct PrecisionPreset
{
    const char* name;
    int res;
    bool multires;
    int rate;
    int bands;
    int window;
};

inline constexpr std::array<PrecisionPreset, 4> kPrecisionPresets { {
    { "DRAFT", 1, false, 0, 1, 0 },
    { "STANDARD", 2, true, 1, 2, 1 },
    { "FINE", 3, true, 2, 3, 1 },
    { "MAXIMUM", 4, true, 3, 3, 2 },
} };

/** settings with the five parameters of a precision preset (index 0..3) set. */
inline tsl::EngineSettings withPrecision (tsl::EngineSettings settings, int preset) noexcept
{
    const auto& p = kPrecisionPresets[static_cast<std::size_t> (preset)];
    settings.resIndex = p.res;
    settings.multiRes = p.multires;
    settings.rateIndex = p.rate;
    settings.bandsIndex = p.bands;
    settings.windowType = p.window;
    return settings;
}

#pragma once

#include <array>
#include <cstddef>

/** The parameters' saved ids. */
namespace ParamIds
{
inline constexpr const char* role = "role";
inline constexpr const char* trim = "trim";
inline constexpr const char* mute = "mute";
inline constexpr const char* sens = "sens";
inline constexpr const char* range = "range";
inline constexpr const char* floor = "floor";
inline constexpr const char* integ = "integ";
inline constexpr const char* res = "res";
inline constexpr const char* rate = "rate";
inline constexpr const char* bands = "bands";
inline constexpr const char* window = "window";
inline constexpr const char* multires = "multires";
inline constexpr const char* spread = "spread";
inline constexpr const char* weight = "weight";
inline constexpr const char* channel = "channel";
inline constexpr const char* speed = "speed";
inline constexpr const char* drange = "drange";
inline constexpr const char* focus = "focus";
inline constexpr const char* audMode = "audMode";
inline constexpr const char* audBand = "audBand";
} // namespace ParamIds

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

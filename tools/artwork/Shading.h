#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

/** Small lighting helpers shared by the painters: one light, from the upper left. */
namespace art
{

/** Direction towards the light: up and to the left, a little in front. */
struct Light
{
    static constexpr float x = -0.48f, y = -0.62f, z = 0.62f;
};

inline float clamp01 (float value) noexcept { return std::clamp (value, 0.0f, 1.0f); }

/** Grey of the given brightness (0..1) tinted by colour. */
inline juce::Colour shade (juce::Colour tint, float brightness) noexcept
{
    brightness = clamp01 (brightness);
    return juce::Colour::fromFloatRGBA (clamp01 (tint.getFloatRed() * brightness), clamp01 (tint.getFloatGreen() * brightness),
                                        clamp01 (tint.getFloatBlue() * brightness), 1.0f);
}

/** Lambert and a Phong highlight for a surface normal (nx, ny, nz). */
inline float lighting (float nx, float ny, float nz, float ambient, float diffuse, float specular, float shininess) noexcept
{
    const float length = std::sqrt (nx * nx + ny * ny + nz * nz);
    nx /= length; ny /= length; nz /= length;
    const float lambert = std::max (0.0f, nx * Light::x + ny * Light::y + nz * Light::z);
    // Reflection of the light about the normal, against the viewer on +z.
    const float reflectZ = 2.0f * lambert * nz - Light::z;
    const float highlight = std::pow (std::max (0.0f, reflectZ), shininess);
    return ambient + diffuse * lambert + specular * highlight;
}

/** Angle of (dx, dy) in radians, with the light's direction at 0. */
inline float angleFromLight (float dx, float dy) noexcept
{
    return std::atan2 (dy, dx) - std::atan2 (Light::y, Light::x);
}

} // namespace art

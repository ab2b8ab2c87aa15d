#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The panel's forty images, drawn from code. All are drawn in image
    pixels, twice the panel's logical pixels, with the light coming from
    the upper left in every one of them. */
namespace art
{

struct NamedImage
{
    juce::String name;
    juce::Image image;
};

/** Logical panel pixels to image pixels. */
inline constexpr float kScale = 2.0f;

juce::Image paintAnalyzerFace();
juce::Image paintTapFace();
juce::Image paintScreenGlass();

enum class KnobKind { large, small, selector };
juce::Image paintKnobStrip (KnobKind kind);

enum class KeyState { up, down, lit };
juce::Image paintSmallKey (KeyState state);
juce::Image paintAuditionKey (KeyState state);
juce::Image paintTrackKey (juce::Colour colour, KeyState state);

juce::Image paintLamp (bool on);

/** position 0: bat up, 1: centre, 2: down. */
juce::Image paintToggle (int position);

/** Every image under its short name, in the order of the image table. */
std::vector<NamedImage> renderAllArtwork();

/** All images on one sheet, each under its name. */
juce::Image paintContactSheet (const std::vector<NamedImage>& images, const juce::Font& labelFont);

} // namespace art

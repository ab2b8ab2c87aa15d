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

/** The product's icon at size × size pixels (installer, uninstaller, list of programs). */
juce::Image paintProductIcon (int size);

/** The picture down the side of the installer's first and last pages, 164 × 314. */
juce::Image paintInstallerSide (const juce::Font& font);

/** A Windows bitmap file of the image (24 bits a pixel). */
juce::MemoryBlock bitmapFileOf (const juce::Image& image);

/** A Windows icon file holding the images, each at its own size. */
juce::MemoryBlock iconFileOf (const std::vector<juce::Image>& images);

/** Every image under its short name, in the order of the image table. */
std::vector<NamedImage> renderAllArtwork();

/** All images on one sheet, each under its name. */
juce::Image paintContactSheet (const std::vector<NamedImage>& images, const juce::Font& labelFont);

} // namespace art

#pragma once

#include <juce_graphics/juce_graphics.h>

/** The drawing helpers that the panel's widgets and the screen share. [message thread] */
namespace tsl::ui
{

/** Draws text on one line in the context's font widened by tracking (an extra
    kerning factor: 0.08 adds 8 % of the font's height between letters),
    without ellipsis; the context's font is restored afterwards. */
void drawTrackedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                      juce::Justification justification, float tracking);

/** The width of text laid out on one line: the horizontal extent of the
    glyphs that have a positive width and height. An empty text measures 0. */
float measureTextWidth (const juce::Font& font, const juce::String& text);

/** The whole image stretched into area, resampled in high quality; a null image draws nothing. */
void drawImageFitted (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area);

/** Marks the control that has keyboard focus: an orange hairline just inside its bounds. */
void drawFocusOutline (juce::Graphics& g, juce::Rectangle<float> bounds);

/** The image at half its pixel size, centred on centre, at the given opacity (0..1). */
void drawImageCentred (juce::Graphics& g, const juce::Image& image, juce::Point<float> centre, float opacity);

} // namespace tsl::ui

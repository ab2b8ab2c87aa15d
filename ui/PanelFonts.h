#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tsl::ui
{

/** The family, style and height that the panel's font rules choose, before
    an installed family or an embedded stand-in is picked to draw it. */
struct FontChoice
{
    juce::String family;
    juce::String style;
    float height;
};

/** Helvetica Neue in the given style where it is installed; otherwise Arial,
    Bold for "Bold" or "Black" styles and Regular for the rest, 0.934 times as high. */
FontChoice choosePanelFont (const juce::String& style, float height, bool helveticaNeueInstalled);

/** Menlo where it is installed, else Consolas; Regular, at the height given. */
FontChoice chooseMonoFont (float height, bool menloInstalled);

/** [message thread] Whether a typeface family of exactly that name (case
    counts) is installed; false for every family while the environment
    variable TESSALOOM_FONT_FALLBACK is set and not empty. Both are read
    once per process. */
bool isTypefaceInstalled (const juce::String& family);

/** [message thread] The chosen family where it is installed; where not, the
    embedded face that stands in for it (Liberation Sans for the sans
    families, Liberation Mono for the monospaced ones). */
juce::Font fontFor (const FontChoice& choice);

/** [message thread] The panel's font in "Bold", "Medium" or "Condensed Black". */
juce::Font makePanelFont (const juce::String& style, float height);

/** [message thread] The panel's monospaced font. */
juce::Font makeMonoFont (float height);

} // namespace tsl::ui

#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces compiled into the plug-in (Liberation Sans, metric-compatible
    with Arial, and Liberation Mono), drawn wherever the panel's chosen family
    is not installed. They are asked for under family names of their own, so
    the framework's font and glyph caches never mix them up with a face of the
    same name found by a lookup that may fail. */
namespace tsl::ui::embedded
{

inline const juce::String sansFamily { "Tessaloom Sans" };
inline const juce::String monoFamily { "Tessaloom Mono" };

/** [any thread] The embedded face for one of the two families above ("Bold"
    styles get the bold sans), created once; nullptr for any other family. */
juce::Typeface::Ptr typefaceFor (const juce::String& family, const juce::String& style);

} // namespace tsl::ui::embedded

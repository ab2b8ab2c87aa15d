#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

#if JUCE_MODULE_AVAILABLE_juce_audio_processors
 #include <juce_audio_processors/juce_audio_processors.h>
#endif

// The one place where JUCE 7 and JUCE 8 differ for this code base.
namespace juce_compat
{

#if JUCE_MODULE_AVAILABLE_juce_audio_processors

/** The host's track name, empty when the host did not supply one. */
inline juce::String trackName (const juce::AudioProcessor::TrackProperties& properties)
{
#if JUCE_MAJOR_VERSION >= 8
    return properties.name.value_or (juce::String());
#else
    return properties.name;
#endif
}

/** The host's track colour, none when the host did not supply one. */
inline std::optional<juce::Colour> trackColour (const juce::AudioProcessor::TrackProperties& properties)
{
#if JUCE_MAJOR_VERSION >= 8
    return properties.colour;
#else
    // JUCE 7 leaves an unknown colour transparent black.
    if (properties.colour == juce::Colours::transparentBlack)
        return std::nullopt;

    return properties.colour;
#endif
}
#endif

/** A typeface that the message thread and the screen's drawing thread may use at once. JUCE 7's
    typefaces load glyphs into shared tables on first use, unguarded, so they are wrapped in one
    that lets a single thread in at a time; JUCE 8's typefaces are left as they are. */
#if JUCE_MAJOR_VERSION >= 8
inline juce::Typeface::Ptr threadSafeTypeface (juce::Typeface::Ptr typeface)
{
    return typeface;
}
#else
juce::Typeface::Ptr threadSafeTypeface (juce::Typeface::Ptr typeface);
#endif

/** A font by family, style and height, with the framework's defaults for everything else. */
inline juce::Font makeFont (const juce::String& family, const juce::String& style, float height)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font (juce::FontOptions (family, style, height));
#else
    return juce::Font (family, style, height);
#endif
}

} // namespace juce_compat

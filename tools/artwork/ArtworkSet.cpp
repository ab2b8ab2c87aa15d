/*
 * Calls the painters for each state and collects the results as named images. The order of the add
 * calls is the order of the returned list and has to match the image table, so a new image must go
 * in at the same place in both.
 */
#include "Artwork.h"

#include "ui/Palette.h"

namespace art
{

std::vector<NamedImage> renderAllArtwork()
{
    std::vector<NamedImage> images;
    const auto add = [&images] (juce::String name, juce::Image image) { images.push_back ({ std::move (name), std::move (image) }); };

    add ("face", paintAnalyzerFace());
    add ("face_tap", paintTapFace());
    add ("screen_glass", paintScreenGlass());
    add ("key_small_up", paintSmallKey (KeyState::up));
    add ("key_small_down", paintSmallKey (KeyState::down));
    add ("key_aud_up", paintAuditionKey (KeyState::up));
    add ("key_aud_down", paintAuditionKey (KeyState::down));
    add ("key_aud_lit", paintAuditionKey (KeyState::lit));

    // Sixteen images are fixed and each track colour adds three, so forty in all means eight
    // colours.
    for (const auto& colour : tsl::ui::trackColours)
    {
        // The state suffix is added to a base such as "trackkey_slate", the form in which a Key is
        // told its images.
        const juce::String base = juce::String ("trackkey_") + colour.name;
        add (base + "_up", paintTrackKey (juce::Colour (colour.argb), KeyState::up));
        add (base + "_down", paintTrackKey (juce::Colour (colour.argb), KeyState::down));
        add (base + "_lit", paintTrackKey (juce::Colour (colour.argb), KeyState::lit));
    }

    add ("lamp_on", paintLamp (true));
    add ("lamp_off", paintLamp (false));

    for (int position = 0; position < 3; ++position)
        add ("toggle_" + juce::String (position), paintToggle (position));

    add ("knobM", paintKnobStrip (KnobKind::large));
    add ("knobS", paintKnobStrip (KnobKind::small));
    add ("selL", paintKnobStrip (KnobKind::selector));
    return images;
}

} // namespace art

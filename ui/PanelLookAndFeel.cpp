#include "ui/PanelLookAndFeel.h"

#include "ui/EmbeddedTypefaces.h"

#include "plugin/JuceCompat.h"

namespace tsl::ui
{

PanelLookAndFeel::PanelLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
}

PanelLookAndFeel::~PanelLookAndFeel()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // A later lookup of the embedded families must come back to a look-and-feel that knows them.
    juce::Typeface::clearTypefaceCache();
}

juce::Typeface::Ptr PanelLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto face = embedded::typefaceFor (font.getTypefaceName(), font.getTypefaceStyle()))
        return face;

    // The screen's own thread draws text too.
    return juce_compat::threadSafeTypeface (juce::LookAndFeel_V4::getTypefaceForFont (font));
}

} // namespace tsl::ui

/*
 * Turns a style and a height into a font: a rule picks the family, the list of installed families
 * decides whether it can be used, and an embedded face stands in where it cannot. The two choosing
 * functions depend on their arguments alone. The answers about installed families sit in static
 * locals, so they hold for the life of the process.
 */
#include "ui/PanelFonts.h"

#include "ui/EmbeddedTypefaces.h"
#include "ui/PanelLookAndFeel.h"

#include "plugin/JuceCompat.h"

#include <algorithm>

namespace tsl::ui
{
namespace
{
const juce::String helveticaNeue { "Helvetica Neue" };
const juce::String menlo { "Menlo" };

bool fallbackForced()
{
    static const bool forced = juce::SystemStats::getEnvironmentVariable ("TESSALOOM_FONT_FALLBACK", {}).isNotEmpty();
    return forced;
}

const juce::StringArray& installedFamilies()
{
    static const juce::StringArray families = juce::Font::findAllTypefaceNames();
    return families;
}

bool isMonospacedFamily (const juce::String& family)
{
    // These names must match the ones chooseMonoFont returns; a missing family not listed here is
    // replaced by the sans face.
    return family == menlo || family == "Consolas";
}
} // namespace

FontChoice choosePanelFont (const juce::String& style, float height, bool helveticaNeueInstalled)
{
    if (helveticaNeueInstalled)
        return { helveticaNeue, style, height };

    // "Condensed Black" becomes Bold and "Medium" becomes Regular; a height of 15 becomes 14.01.
    const bool bold = style.contains ("Bold") || style.contains ("Black");
    return { "Arial", bold ? "Bold" : "Regular", height * 0.934f };
}

FontChoice chooseMonoFont (float height, bool menloInstalled)
{
    return { menloInstalled ? menlo : juce::String ("Consolas"), "Regular", height };
}

bool isTypefaceInstalled (const juce::String& family)
{
    if (fallbackForced())
        return false;

    const auto& families = installedFamilies();
    return std::any_of (families.begin(), families.end(), [&family] (const juce::String& name) { return name == family; });
}

juce::Font fontFor (const FontChoice& choice)
{
    if (isTypefaceInstalled (choice.family))
        return juce_compat::makeFont (choice.family, choice.style, choice.height);

    auto font = juce_compat::makeFont (isMonospacedFamily (choice.family) ? embedded::monoFamily : embedded::sansFamily,
                                       choice.style, choice.height);
    // Resolved here, while the panel's look-and-feel serves the embedded
    // faces: the font keeps its typeface from now on, in every copy.
    const juce::SharedResourcePointer<PanelLookAndFeel> look;
    // Called for its effect on the font, while look is still alive: if nothing else holds the
    // look-and-feel, it goes away when this function returns.
    font.getTypefacePtr();
    return font;
}

juce::Font makePanelFont (const juce::String& style, float height)
{
    static const bool helvetica = isTypefaceInstalled (helveticaNeue);
    return fontFor (choosePanelFont (style, height, helvetica));
}

juce::Font makeMonoFont (float height)
{
    static const bool hasMenlo = isTypefaceInstalled (menlo);
    return fontFor (chooseMonoFont (height, hasMenlo));
}

} // namespace tsl::ui

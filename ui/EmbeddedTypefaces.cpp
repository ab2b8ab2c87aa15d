/*
 * Maps the two embedded family names to typefaces built from binary data. Each face is a
 * function-local static, so it is created on first request, once even when threads race, and then
 * shared by later callers.
 */
#include "ui/EmbeddedTypefaces.h"

#include "BinaryData.h"
#include "plugin/JuceCompat.h"

namespace tsl::ui::embedded
{
namespace
{
juce::Typeface::Ptr create (const char* data, int size)
{
    return juce_compat::threadSafeTypeface (juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size)));
}
} // namespace

juce::Typeface::Ptr typefaceFor (const juce::String& family, const juce::String& style)
{
    if (family == sansFamily)
    {
        // Case-sensitive; any other style, such as "Medium" or "Condensed Black", gets the regular
        // face.
        if (style.contains ("Bold"))
        {
            static const auto bold = create (BinaryData::LiberationSansBold_ttf, BinaryData::LiberationSansBold_ttfSize);
            return bold;
        }

        static const auto regular = create (BinaryData::LiberationSansRegular_ttf, BinaryData::LiberationSansRegular_ttfSize);
        return regular;
    }

    if (family == monoFamily)
    {
        static const auto mono = create (BinaryData::LiberationMonoRegular_ttf, BinaryData::LiberationMonoRegular_ttfSize);
        return mono;
    }

    return nullptr;
}

} // namespace tsl::ui::embedded

#include "plugin/JuceCompat.h"

#if JUCE_MAJOR_VERSION < 8

namespace juce_compat
{
namespace
{
/** Another typeface's glyphs and metrics, one caller at a time: the face below loads glyphs
    (through FreeType on Linux, through GDI for memory fonts on Windows) into tables of its own
    the first time they are asked for, which two threads must not do together. */
class LockedTypeface final : public juce::Typeface
{
public:
    explicit LockedTypeface (juce::Typeface::Ptr face)
        : juce::Typeface (face->getName(), face->getStyle()), inner (std::move (face))
    {
    }

    bool isSuitableForFont (const juce::Font& font) const override
    {
        const juce::ScopedLock guard (lock);
        return inner->isSuitableForFont (font);
    }

    float getAscent() const override
    {
        const juce::ScopedLock guard (lock);
        return inner->getAscent();
    }

    float getDescent() const override
    {
        const juce::ScopedLock guard (lock);
        return inner->getDescent();
    }

    float getHeightToPointsFactor() const override
    {
        const juce::ScopedLock guard (lock);
        return inner->getHeightToPointsFactor();
    }

    float getStringWidth (const juce::String& text) override
    {
        const juce::ScopedLock guard (lock);
        return inner->getStringWidth (text);
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        const juce::ScopedLock guard (lock);
        inner->getGlyphPositions (text, glyphs, xOffsets);
    }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
    {
        const juce::ScopedLock guard (lock);
        return inner->getOutlineForGlyph (glyphNumber, path);
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override
    {
        const juce::ScopedLock guard (lock);
        return inner->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
    }

    bool isHinted() const override
    {
        const juce::ScopedLock guard (lock);
        return inner->isHinted();
    }

private:
    const juce::Typeface::Ptr inner;
    juce::CriticalSection lock;
};
} // namespace

juce::Typeface::Ptr threadSafeTypeface (juce::Typeface::Ptr typeface)
{
    if (typeface == nullptr || dynamic_cast<LockedTypeface*> (typeface.get()) != nullptr)
        return typeface;

    return new LockedTypeface (std::move (typeface));
}

} // namespace juce_compat

#endif

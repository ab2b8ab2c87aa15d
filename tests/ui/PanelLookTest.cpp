/*
 * Pins down the building blocks of the panel's look: which font family, style and height are
 * chosen, how text is measured and drawn, which images a name finds, and what the track colour
 * table returns. The rule tests pass "installed or not" as an argument, so the machine's fonts
 * don't affect them. The PanelFontsEnvironment tests go through the real lookup instead and depend
 * on the installed fonts and on TESSALOOM_FONT_FALLBACK.
 */
#include "ui/EmbeddedTypefaces.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelFonts.h"
#include "ui/PanelImages.h"
#include "ui/PanelLookAndFeel.h"
#include "ui/Palette.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace tsl::ui;

namespace
{
// The first three fields are the request and the state of the machine, the last three the font
// expected for them.
struct FontRuleCase
{
    const char* style;
    float height;
    bool helveticaInstalled;
    const char* family;
    const char* chosenStyle;
    float chosenHeight;
};

class PanelFontRules : public ::testing::TestWithParam<FontRuleCase>
{
};

TEST_P (PanelFontRules, ChooseFamilyStyleAndHeight)
{
    const auto& c = GetParam();
    const auto choice = choosePanelFont (c.style, c.height, c.helveticaInstalled);
    EXPECT_EQ (choice.family, c.family);
    EXPECT_EQ (choice.style, c.chosenStyle);
    EXPECT_NEAR (choice.height, c.chosenHeight, 1e-4f);
}

// With Helvetica Neue the request passes through unchanged. The Arial fallback scales the height
// by 0.934, so 11.6 becomes 10.8344, and has two weights: Medium turns into Regular, Bold and
// Condensed Black both into Bold.
INSTANTIATE_TEST_SUITE_P (Cases, PanelFontRules, ::testing::Values (
    FontRuleCase { "Medium", 10.0f, true, "Helvetica Neue", "Medium", 10.0f },
    FontRuleCase { "Condensed Black", 30.0f, true, "Helvetica Neue", "Condensed Black", 30.0f },
    FontRuleCase { "Medium", 10.0f, false, "Arial", "Regular", 9.34f },
    FontRuleCase { "Bold", 11.6f, false, "Arial", "Bold", 10.8344f },
    FontRuleCase { "Condensed Black", 30.0f, false, "Arial", "Bold", 28.02f }));

TEST (PanelFonts, MonospacedFamilyIsMenloElseConsolasAtTheHeightAsked)
{
    EXPECT_EQ (chooseMonoFont (10.6f, true).family, "Menlo");
    // Unlike the sans fallback, the monospaced one is not scaled: 10.6 stays 10.6.
    const auto fallback = chooseMonoFont (10.6f, false);
    EXPECT_EQ (fallback.family, "Consolas");
    EXPECT_EQ (fallback.style, "Regular");
    EXPECT_FLOAT_EQ (fallback.height, 10.6f);
}

/** Runs in the plain suite and again under TESSALOOM_FONT_FALLBACK set to "1" and to "" (see CMakeLists). */
TEST (PanelFontsEnvironment, FallbackIsForcedOnlyByANonEmptyValue)
{
    // An unset variable reads as the empty default and so counts like an empty value. When the
    // fallback is forced, the lookup must deny even a family that is installed.
    const bool forced = juce::SystemStats::getEnvironmentVariable ("TESSALOOM_FONT_FALLBACK", {}).isNotEmpty();

    // The install script puts DejaVu Sans on every machine that runs the tests.
    EXPECT_EQ (isTypefaceInstalled ("DejaVu Sans"), ! forced);
    EXPECT_FALSE (isTypefaceInstalled ("dejavu sans")) << "family names match with case";
    EXPECT_FALSE (isTypefaceInstalled ("DejaVu"));

    // Neither Helvetica Neue nor Arial is on these machines: the embedded face stands in at Arial's size.
    const auto medium = makePanelFont ("Medium", 10.0f);
    EXPECT_EQ (medium.getTypefaceName(), embedded::sansFamily);
    EXPECT_EQ (medium.getTypefaceStyle(), "Regular");
    EXPECT_NEAR (medium.getHeight(), 9.34f, 1e-4f);
    EXPECT_EQ (makePanelFont ("Condensed Black", 30.0f).getTypefaceStyle(), "Bold");
    EXPECT_EQ (makeMonoFont (10.0f).getTypefaceName(), embedded::monoFamily);
}

/** The width a text would have in the embedded face itself, whatever the machine has installed. */
float widthInEmbeddedFace (const char* data, int size, float height, const juce::String& text)
{
    // Built from the font's own bytes rather than looked up by family name, so an installed font
    // can't take its place.
    const auto face = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));
    return measureTextWidth (juce::Font (face).withHeight (height), text);
}

TEST (PanelFontsEnvironment, TextMeasuresAsInTheEmbeddedFaceWhateverIsInstalled)
{
    // This machine has Liberation Sans installed as well as DejaVu Sans: neither may take the embedded face's place.
    const juce::SharedResourcePointer<PanelLookAndFeel> look;
    const juce::String text ("SENSITIVITY");
    const float bold = measureTextWidth (makePanelFont ("Bold", 10.6f), text);
    // The expected height repeats the fallback's scaling, 10.6 x 0.934 = 9.9004. The regular face
    // below needs the same factor, the monospaced one doesn't.
    EXPECT_FLOAT_EQ (bold, widthInEmbeddedFace (BinaryData::LiberationSansBold_ttf, BinaryData::LiberationSansBold_ttfSize, 10.6f * 0.934f, text));
    EXPECT_FLOAT_EQ (measureTextWidth (makePanelFont ("Medium", 11.0f), text),
                     widthInEmbeddedFace (BinaryData::LiberationSansRegular_ttf, BinaryData::LiberationSansRegular_ttfSize, 11.0f * 0.934f, text));
    EXPECT_FLOAT_EQ (measureTextWidth (makeMonoFont (10.0f), "-120 dB"),
                     widthInEmbeddedFace (BinaryData::LiberationMonoRegular_ttf, BinaryData::LiberationMonoRegular_ttfSize, 10.0f, "-120 dB"));

    // Style and height equal those of the bold text above, so the face alone makes the difference.
    // The 2 % margin shows that the equality above could not have held with DejaVu Sans in its
    // place.
    const auto dejaVu = measureTextWidth (juce::Font ("DejaVu Sans", "Bold", 10.6f * 0.934f), text);
    EXPECT_GT (std::abs (dejaVu - bold), 0.02f * bold) << "the machine's default sans must not stand in";
}

TEST (PanelFonts, EmbeddedFaceSurvivesTheLookAndFeelThatServedIt)
{
    // Font and width are taken before the look and feel is held below, as the reference for the
    // checks that follow its release.
    const auto font = makePanelFont ("Bold", 12.0f);
    const float width = measureTextWidth (font, "TESSALOOM");
    {
        // A holder coming and going clears the framework's typeface cache; fonts already made keep their face.
        const juce::SharedResourcePointer<PanelLookAndFeel> look;
    }
    // First the font object kept across the clearing, then one requested anew after it.
    EXPECT_FLOAT_EQ (measureTextWidth (font, "TESSALOOM"), width);
    EXPECT_FLOAT_EQ (measureTextWidth (makePanelFont ("Bold", 12.0f), "TESSALOOM"), width);
}

TEST (TextDrawing, EmptyTextMeasuresZeroAndTrackingWidensTheLine)
{
    const auto font = makePanelFont ("Medium", 10.0f);
    EXPECT_EQ (measureTextWidth (font, {}), 0.0f);
    // The plain width is the base for the tracking check: at a height of 9.34 the four letters
    // gain 4 x 0.1 x 9.34, about 3.74.
    const float plain = measureTextWidth (font, "WIDE");
    EXPECT_GT (plain, 0.0f);
    // Tracking of 0.1 adds a tenth of the height after each of the four letters.
    EXPECT_NEAR (measureTextWidth (font.withExtraKerningFactor (0.1f), "WIDE") - plain, 4 * 0.1f * font.getHeight(), 0.05f);
}

TEST (TextDrawing, TrackedTextRestoresTheContextsFont)
{
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (image);
    const auto font = makePanelFont ("Bold", 10.0f);
    g.setFont (font);
    g.setColour (juce::Colours::white);
    // If a spaced font were left in the context, the text a caller draws next would be widened
    // too.
    drawTrackedText (g, "TAP", { 0, 0, 100, 20 }, juce::Justification::centredLeft, 0.22f);
    EXPECT_EQ (g.getCurrentFont(), font);
}

// Width and height are compared only where exists is true; the misses carry zeros that are not
// read.
struct ImageLookupCase
{
    const char* name;
    bool exists;
    int width, height;
};

class PanelImageLookup : public ::testing::TestWithParam<ImageLookupCase>
{
};

TEST_P (PanelImageLookup, FindsOnlyTheFortyByExactName)
{
    const auto& c = GetParam();
    EXPECT_EQ (panelImageExists (c.name), c.exists);
    const auto image = loadPanelImage (c.name);
    EXPECT_EQ (image.isValid(), c.exists);

    if (c.exists)
    {
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
    }
}

// The misses are near names: the small key has no lit state, case counts, and a resource-style
// name with its suffix is not an image name. LiberationSansBold_ttf is embedded data, so being
// embedded is not enough to be found.
INSTANTIATE_TEST_SUITE_P (Cases, PanelImageLookup, ::testing::Values (
    ImageLookupCase { "trackkey_blue_lit", true, 92, 80 },
    ImageLookupCase { "key_small_lit", false, 0, 0 },
    ImageLookupCase { "Face", false, 0, 0 },
    ImageLookupCase { "face_png", false, 0, 0 },
    ImageLookupCase { "LiberationSansBold_ttf", false, 0, 0 },
    ImageLookupCase { "", false, 0, 0 }));

TEST (PanelImages, RepeatedLoadsShareOneDecodedCopy)
{
    const auto first = loadPanelImage ("knobM");
    const auto second = loadPanelImage ("knobM");
    ASSERT_TRUE (first.isValid());
    // Both images are alive at this point, so equal pointers mean shared pixels and not memory
    // reused after a release. Drawing into one would show in the other.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
}

TEST (TrackColours, NameAndColourOfAnIndexAreOneEntryClampedToTheTable)
{
    // Indices below 0 take the first entry and those above 7 the last, so -9 gives blue and 9
    // gives slate, with name and colour from the same row.
    const std::vector<std::tuple<int, const char*, juce::uint32>> cases {
        { -9, "blue", 0xff6aa9ffu }, { -1, "blue", 0xff6aa9ffu }, { 0, "blue", 0xff6aa9ffu }, { 4, "cyan", 0xff58d5e8u },
        { 6, "magenta", 0xffe05ad0u }, { 7, "slate", 0xff8fa3b8u }, { 8, "slate", 0xff8fa3b8u }, { 9, "slate", 0xff8fa3b8u },
    };

    for (const auto& [index, name, argb] : cases)
    {
        EXPECT_STREQ (trackColourName (index), name) << index;
        EXPECT_EQ (trackColour (index).getARGB(), argb) << index;
    }
}

TEST (Palette, DerivedAlphasRoundTheFraction)
{
    // Comparing the whole ARGB value also requires red, green and blue to be those of printInk.
    // The alpha is 0.88 x 255 = 224.4, which becomes 224.
    EXPECT_EQ (palette::legendInk.getARGB(), palette::printInk.withAlpha (0.88f).getARGB());
    EXPECT_EQ (palette::legendInk.getAlpha(), 224);
}
} // namespace

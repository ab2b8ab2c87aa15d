/*
 * Checks the panel's artwork from three sides: the images embedded in the program, the files in
 * the resources folder, and what the generator program draws. The table of names and sizes is
 * shared by the embedding, redraw and total size tests, so a changed image has to be changed there
 * too. The film strip tests look into the pixels to see that each frame shows the knob at the
 * right angle and under the same light. The generator tests run a child process into a scratch
 * folder and compare its files with the committed ones.
 */
#include "ui/Palette.h"
#include "ui/PanelImages.h"
#include "tools/harness/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tsl::ui;

namespace
{
struct ArtworkSize
{
    juce::String name;
    int width, height;
};

// Names carry no extension: loadPanelImage takes them as they are, while the tests that read files
// add ".png".
std::vector<ArtworkSize> theFortyImages()
{
    std::vector<ArtworkSize> images {
        { "face", 2560, 1600 }, { "face_tap", 1120, 500 }, { "screen_glass", 1808, 952 },
        { "key_small_up", 152, 84 }, { "key_small_down", 152, 84 },
        { "key_aud_up", 224, 120 }, { "key_aud_down", 224, 120 }, { "key_aud_lit", 224, 120 },
        { "lamp_on", 70, 70 }, { "lamp_off", 70, 70 },
        { "toggle_0", 112, 112 }, { "toggle_1", 112, 112 }, { "toggle_2", 112, 112 },
        { "knobM", 128, 7808 }, { "knobS", 100, 6100 }, { "selL", 120, 7320 },
    };

    // The list above has 16 fixed images. Each track colour adds three key states, so forty means
    // eight colours: 16 + 8 * 3 = 40.
    for (const auto& colour : trackColours)
        for (const auto* state : { "_up", "_down", "_lit" })
            images.push_back ({ juce::String ("trackkey_") + colour.name + state, 92, 80 });

    return images;
}

TEST (PanelArtwork, EveryImageIsEmbeddedAtItsExactSize)
{
    const auto images = theFortyImages();
    ASSERT_EQ (images.size(), 40u);

    for (const auto& expected : images)
    {
        const auto image = loadPanelImage (expected.name);
        ASSERT_TRUE (image.isValid()) << expected.name;
        EXPECT_EQ (image.getWidth(), expected.width) << expected.name;
        EXPECT_EQ (image.getHeight(), expected.height) << expected.name;
    }
}

/** The pointer's direction in a frame, from its bright cream pixels: degrees clockwise from twelve o'clock. */
double measuredPointerAngle (const juce::Image& strip, int frame)
{
    // Frames are square and stacked downwards, so the strip's width is also a frame's height. In a
    // strip 128 wide, frame 2 starts at row 256.
    const int side = strip.getWidth();
    const juce::Image::BitmapData data (strip, 0, frame * side, side, side);
    double sumX = 0, sumY = 0, count = 0;

    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const auto c = data.getPixelColour (x, y);

            if (c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 195 && c.getBlue() > 180)
            {
                // The half pixel moves to the pixel's centre, which keeps the sums even about the
                // middle: at side 128, columns 0 and 127 count as -63.5 and +63.5.
                sumX += x + 0.5 - side * 0.5;
                sumY += y + 0.5 - side * 0.5;
                ++count;
            }
        }

    // Too few bright pixels give no direction worth trusting, and none at all would divide by
    // zero. The caller tests for NaN.
    if (count < 10)
        return std::nan ("");

    // Image rows grow downwards, hence the minus. With x as the first argument, a mean straight up
    // gives 0 and one to the right gives 90.
    return juce::radiansToDegrees (std::atan2 (sumX / count, -sumY / count));
}

class FilmStripFrames : public ::testing::TestWithParam<const char*>
{
};

TEST_P (FilmStripFrames, SixtyOneSquareFramesEachPointingAtItsAngle)
{
    const auto strip = loadPanelImage (GetParam());
    ASSERT_TRUE (strip.isValid());
    ASSERT_EQ (strip.getHeight() % strip.getWidth(), 0);
    ASSERT_EQ (strip.getHeight() / strip.getWidth(), 61);

    for (int frame = 0; frame < 61; ++frame)
    {
        // Frame 0 points at -150 degrees, frame 30 straight up and frame 60 at +150.
        const double expected = -150.0 + 5.0 * frame;
        const double measured = measuredPointerAngle (strip, frame);
        ASSERT_FALSE (std::isnan (measured)) << "no pointer in frame " << frame;
        // Takes the short way round the circle. Expected 150 and measured -179 differ by -329;
        // adding 540 gives 211, and taking off 180 leaves 31. The 540 also keeps the argument of
        // fmod positive.
        double error = std::fmod (measured - expected + 540.0, 360.0) - 180.0;
        EXPECT_LE (std::abs (error), 3.0) << GetParam() << " frame " << frame << " points at " << measured;
    }
}

INSTANTIATE_TEST_SUITE_P (Strips, FilmStripFrames, ::testing::Values ("knobM", "knobS", "selL"));

TEST (PanelArtwork, KnobLightStaysPutAsTheKnobTurns)
{
    // The skirt is lit on its upper left in every frame; rotating one bitmap would carry the light round.
    const auto strip = loadPanelImage ("knobM");
    const int side = strip.getWidth();
    // Averages a block of five by five pixels, so that a single odd pixel does not decide. cx and
    // cy count from the frame's own corner.
    const auto brightness = [&] (int frame, int cx, int cy)
    {
        float sum = 0.0f;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                sum += strip.getPixelAt (x, frame * side + y).getBrightness();
        return sum / 25.0f;
    };

    // The two spots mirror each other through the centre of a 128 pixel frame: 64 - 33 = 31 and 64
    // + 33 = 97. Every sixth frame is a step of 30 degrees.
    for (int frame = 0; frame < 61; frame += 6)
        EXPECT_GT (brightness (frame, 31, 31), brightness (frame, 97, 97) + 0.1f) << "frame " << frame;
}

/** Runs the generator into a fresh folder: it must draw, byte for byte, what the repository holds. */
TEST (PanelArtwork, GeneratorRedrawsTheCommittedImagesByteForByte)
{
    const ScratchFolder folder { "tessaloom-artwork-test" };
    ASSERT_TRUE (folder.getFile().isDirectory());
    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { TESSALOOM_ARTWORK_PATH, folder.getFile().getFullPathName() }));
    // Reading to the end waits for the generator to finish, so its exit code and files are final
    // afterwards.
    const auto output = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << output;

    const juce::File committed (TESSALOOM_RESOURCES_DIR);
    const auto images = theFortyImages();
    // Catches a drawn image that the table lacks; the loop below catches one that is listed but
    // not drawn.
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, "*.png"), static_cast<int> (images.size()));

    for (const auto& image : images)
    {
        const auto name = image.name + ".png";
        juce::MemoryBlock drawn, held;
        ASSERT_TRUE (folder.getFile().getChildFile (name).loadFileAsData (drawn)) << name;
        ASSERT_TRUE (committed.getChildFile (name).loadFileAsData (held)) << name;
        EXPECT_TRUE (drawn == held) << name << " differs from the committed image: run tools/artwork/generate.sh";
    }
}

// The installer's icon and side picture, drawn with the contact sheet, are the committed ones too.
TEST (PanelArtwork, GeneratorRedrawsTheInstallersIconAndPictureByteForByte)
{
    const ScratchFolder folder { "tessaloom-artwork-icon-test" };
    const auto drawn = folder.getFile().getChildFile ("tessaloom.ico");
    const juce::File release (juce::File (TESSALOOM_RESOURCES_DIR).getSiblingFile ("tools").getChildFile ("release"));
    juce::ChildProcess generator;
    // The three further arguments name the contact sheet, the font and the icon. The side picture
    // has no argument of its own and is looked for beside the icon.
    ASSERT_TRUE (generator.start (juce::StringArray { TESSALOOM_ARTWORK_PATH, folder.getFile().getFullPathName(),
                                                      folder.getFile().getChildFile ("sheet.png").getFullPathName(),
                                                      juce::File (TESSALOOM_RESOURCES_DIR).getChildFile ("fonts/LiberationSans-Regular.ttf").getFullPathName(),
                                                      drawn.getFullPathName() }));
    const auto output = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << output;

    for (const auto* name : { "tessaloom.ico", "installer-side.bmp" })
    {
        juce::MemoryBlock made, held;
        ASSERT_TRUE (folder.getFile().getChildFile (name).loadFileAsData (made)) << name;
        ASSERT_TRUE (release.getChildFile (name).loadFileAsData (held)) << name;
        EXPECT_TRUE (made == held) << name << " differs from the committed one: run tools/artwork/generate.sh";
    }

    // A Windows icon of four sizes, the largest 256 pixels, 32 bits each.
    juce::MemoryBlock icon;
    ASSERT_TRUE (drawn.loadFileAsData (icon));
    const auto* bytes = static_cast<const juce::uint8*> (icon.getData());
    // A 6 byte header and the first 16 byte entry make 22 bytes, which covers every index read
    // below.
    ASSERT_GT (icon.getSize(), 22u);
    EXPECT_EQ (bytes[2], 1) << "an icon, not a cursor";
    EXPECT_EQ (bytes[4], 4) << "four images";
    // The width is a single byte, which cannot hold 256, so the format writes 0 for it.
    EXPECT_EQ (bytes[6], 0) << "256 pixels wide";
    EXPECT_EQ (bytes[12], 32) << "32 bits a pixel";
}

TEST (PanelArtwork, AllFortyTogetherStayLean)
{
    const juce::File committed (TESSALOOM_RESOURCES_DIR);
    juce::int64 total = 0;

    for (const auto& image : theFortyImages())
        total += committed.getChildFile (image.name + ".png").getSize();

    EXPECT_LT (total, 6 * 1024 * 1024);
}
} // namespace

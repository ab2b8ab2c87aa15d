#include "tools/png/PngFile.h"
#include "tools/harness/ScratchFolder.h"

#include <gtest/gtest.h>

// Every program writes its pictures through one writer: the file is the whole picture or as it was.
TEST (PngFile, APictureIsWrittenWholeOrTheFileIsLeftAsItWas)
{
    const ScratchFolder folder { "tessaloom-png-test" };
    ASSERT_TRUE (folder.getFile().isDirectory());
    const auto file = folder.getFile().getChildFile ("picture.png");
    ASSERT_TRUE (file.replaceWithText ("what was there"));

    // Nothing to encode: the file keeps what it held.
    EXPECT_FALSE (tsl::png::write ({}, file));
    EXPECT_EQ (file.loadFileAsString(), "what was there");

    juce::Image picture (juce::Image::RGB, 7, 5, true);
    picture.setPixelAt (3, 2, juce::Colours::orange);
    ASSERT_TRUE (tsl::png::write (picture, file));

    const auto read = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (read.isValid());
    EXPECT_EQ (read.getBounds(), picture.getBounds());
    EXPECT_EQ (read.getPixelAt (3, 2).getARGB(), juce::Colours::orange.getARGB());

    // A folder that is not there: nothing is written, and nothing is left beside the target.
    EXPECT_FALSE (tsl::png::write (picture, folder.getFile().getChildFile ("missing/picture.png")));
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary file is left";
}

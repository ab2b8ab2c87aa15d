/*
 * Command-line tool that renders the panel's artwork once and writes it out as PNG files, then
 * uses the same images for the optional contact sheet. The icon and the installer's side picture
 * are made only when a fourth argument is given. Wrong arguments, a missing folder or an
 * unreadable font end with code 2, a failed write with 1.
 */
#include "Artwork.h"

#include "tools/png/PngFile.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: tessaloom_artwork RESOURCES_DIR [CONTACT_SHEET.png FONT.ttf [ICON.ico]]\n";
    return 2;
}
} // namespace

/** Draws the panel's forty images into RESOURCES_DIR as SHORTNAME.png and,
    when asked, a contact sheet of all of them labelled in the given font and
    the product's icon for the Windows installer. */
int main (int argc, char** argv)
{
    // argc counts the program's name too. A sheet without a font, argc 3, is refused because its
    // labels need one.
    if (argc != 2 && argc != 4 && argc != 5)
        return usage();

    // Has to outlive the images and fonts below, so it stays in scope until main returns.
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File resources (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    if (! resources.isDirectory())
    {
        std::cerr << "tessaloom_artwork: no folder " << resources.getFullPathName() << '\n';
        return 2;
    }

    const auto images = art::renderAllArtwork();

    // The first failure ends the run; files written before it stay.
    for (const auto& named : images)
        if (! tsl::png::write (named.image, resources.getChildFile (named.name + ".png")))
        {
            std::cerr << "tessaloom_artwork: cannot write " << named.name << ".png\n";
            return 1;
        }

    if (argc >= 4)
    {
        juce::MemoryBlock fontData;

        if (! juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]).loadFileAsData (fontData))
        {
            std::cerr << "tessaloom_artwork: cannot read " << argv[3] << '\n';
            return 2;
        }

        const juce::Font font (juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize()));
        const auto sheet = art::paintContactSheet (images, font.withHeight (14.0f));

        if (! tsl::png::write (sheet, juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])))
        {
            std::cerr << "tessaloom_artwork: cannot write " << argv[2] << '\n';
            return 1;
        }

        if (argc == 5)
        {
            std::vector<juce::Image> sizes;

            // Each size is painted anew, not scaled down from the largest.
            for (const int size : { 256, 48, 32, 16 })
                sizes.push_back (art::paintProductIcon (size));

            const auto iconFile = juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]);
            const auto icon = art::iconFileOf (sizes);
            const auto side = art::bitmapFileOf (art::paintInstallerSide (font));
            // Always this name, in the icon's own folder.
            const auto sideFile = iconFile.getSiblingFile ("installer-side.bmp");

            // If the icon can't be written, the side picture isn't tried.
            if (! iconFile.replaceWithData (icon.getData(), icon.getSize()) || ! sideFile.replaceWithData (side.getData(), side.getSize()))
            {
                std::cerr << "tessaloom_artwork: cannot write " << argv[4] << " and the installer's side picture beside it\n";
                return 1;
            }
        }
    }

    std::cout << images.size() << " images written to " << resources.getFullPathName() << '\n';
    return 0;
}

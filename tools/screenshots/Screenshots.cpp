#include "tools/harness/DemoSession.h"

#include "tools/harness/SyntheticMouse.h"
#include "tools/png/PngFile.h"
#include "ui/Palette.h"
#include "ui/TessaloomEditor.h"

#include <iostream>

namespace
{
/** The editor's panel at its native size, rendered at twice its resolution, whatever size
    the editor took to fit this machine's display. */
juce::Image render (tsl::ui::TessaloomEditor& editor, int scale = 2)
{
    auto& panel = editor.getPanel();
    juce::Image image (juce::Image::RGB, panel.getWidth() * scale, panel.getHeight() * scale, false);
    juce::Graphics g (image);
    g.fillAll (tsl::ui::palette::editorBackground);
    g.addTransform (juce::AffineTransform::scale (static_cast<float> (scale)));
    panel.paintEntireComponent (g, true);
    return image;
}
} // namespace

/** Plays the demo song through four taps and an analyzer, ticks the worst
    pair with WORST, selects the top flagged band and renders the analyzer's
    and one tap's editors into FOLDER/panel-analyzer.png and FOLDER/panel-tap.png;
    then ticks every track, shows the SONG view and renders the analyzer's
    editor into FOLDER/panel-song.png and, at one pixel a point, panel-song-1x.png. */
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tessaloom_screenshots FOLDER\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    bool written = false;
    {
        DemoSession session (31.0);
        session.play (20.0);

        tsl::ui::TessaloomEditor analyzerEditor (session.getAnalyzer());
        auto& panel = analyzerEditor.getPanel();
        panel.refresh();
        synthetic_mouse::click (panel.getKey ("worst"), { 38, 21 });

        // The rest of the song with the worst pair on the screen; a last moment of playing
        // just before the pictures, so that every tap is live when they are taken.
        session.play (9.9);
        tsl::ui::TessaloomEditor tapEditor (session.getTap (3));
        session.play (0.1);
        panel.refresh();
        tapEditor.getPanel().refresh();

        // The top flagged band, selected as a user would, on the list as it was last drawn.
        auto& screen = panel.getScreen();
        render (analyzerEditor);
        synthetic_mouse::click (screen, screen.rowRect (0).getCentre());
        panel.refresh();

        written = tsl::png::write (render (analyzerEditor), folder.getChildFile ("panel-analyzer.png"))
               && tsl::png::write (render (tapEditor), folder.getChildFile ("panel-tap.png"));
    }

    // The whole song played again with every track ticked and the SONG view on.
    if (written)
    {
        DemoSession session (31.0);
        tsl::ui::TessaloomEditor analyzerEditor (session.getAnalyzer());
        auto& panel = analyzerEditor.getPanel();
        panel.refresh();

        for (int row = 0; row < 4; ++row)
            synthetic_mouse::click (panel.getTrackKey (row), { 30, 28 });

        synthetic_mouse::click (panel.getKey ("song"), { 38, 21 });
        session.play (30.9);
        panel.refresh();

        written = tsl::png::write (render (analyzerEditor), folder.getChildFile ("panel-song.png"))
               && tsl::png::write (render (analyzerEditor, 1), folder.getChildFile ("panel-song-1x.png"));
    }

    if (! written)
    {
        std::cerr << "tessaloom_screenshots: cannot write into " << folder.getFullPathName() << '\n';
        return 1;
    }

    return 0;
}

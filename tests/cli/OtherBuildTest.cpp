// The command of another build (TESSALOOM_COMMAND: the arm64 one under emulation) against this
// build's, on the built-in demo: the same report, and the same analysis within what floating
// point may round differently on another processor (FFTW's own lanes there, the system's
// logarithms): levels within 0.05 dB, coverages and shares within 1e-5, the screen's picture
// as close as the screen's own comparison of two renderers allows.
#include "tools/harness/ScratchFolder.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{
juce::String quoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

/** The demo's report, JSON and pictures from one command, in a folder of its own. */
struct DemoRun
{
    DemoRun (const juce::String& program)
    {
        const auto command = "cd " + quoted (folder.getFile().getFullPathName()) + " && " + quoted (program)
                           + " --demo --json report.json --png screen.png --timeline-png timeline.png > report.txt";
        exitCode = std::system (command.toRawUTF8());
    }

    juce::File file (const char* name) const { return folder.getFile().getChildFile (name); }

    ScratchFolder folder { "other-build" };
    int exitCode = -1;
};

/** Walks two JSON values side by side: numbers within the tolerance their key asks, everything else equal. */
void expectClose (const juce::var& a, const juce::var& b, const juce::String& path, const std::function<double (const juce::String&)>& tolerance)
{
    if (auto* object = a.getDynamicObject())
    {
        ASSERT_NE (b.getDynamicObject(), nullptr) << path;
        ASSERT_EQ (object->getProperties().size(), b.getDynamicObject()->getProperties().size()) << path;

        for (const auto& property : object->getProperties())
            expectClose (property.value, b[property.name], path + "." + property.name.toString(), tolerance);
    }
    else if (a.isArray())
    {
        ASSERT_TRUE (b.isArray()) << path;
        ASSERT_EQ (a.size(), b.size()) << path;

        for (int i = 0; i < a.size(); ++i)
            expectClose (a[i], b[i], path + "[" + juce::String (i) + "]", tolerance);
    }
    else if (a.isDouble() || b.isDouble())
        EXPECT_NEAR (static_cast<double> (a), static_cast<double> (b), tolerance (path)) << path;
    else
        EXPECT_EQ (a.toString(), b.toString()) << path;
}

TEST (AnotherBuild, TheDemoMatchesThisBuildsWithinRounding)
{
    const auto* other = std::getenv ("TESSALOOM_COMMAND");

    if (other == nullptr || *other == 0)
        GTEST_SKIP() << "TESSALOOM_COMMAND names no other build's command";

    const DemoRun here (TESSALOOM_CLI_PATH), there (other);
    ASSERT_EQ (here.exitCode, 0);
    ASSERT_EQ (there.exitCode, 0);

    EXPECT_EQ (there.file ("report.txt").loadFileAsString(), here.file ("report.txt").loadFileAsString());

    // The load figures say how long each machine took: the numbers that may differ freely.
    const auto tolerance = [] (const juce::String& path)
    {
        if (path.containsIgnoreCase ("cpuLoad"))
            return 1.0;
        if (path.containsIgnoreCase ("Db"))
            return 0.05;
        return 1e-5;
    };
    expectClose (juce::JSON::parse (there.file ("report.json")), juce::JSON::parse (here.file ("report.json")), "", tolerance);

    for (const auto* picture : { "screen.png", "timeline.png" })
    {
        const auto a = juce::ImageFileFormat::loadFrom (here.file (picture)), b = juce::ImageFileFormat::loadFrom (there.file (picture));
        ASSERT_TRUE (a.isValid() && b.isValid() && a.getBounds() == b.getBounds()) << picture;
        double sum = 0.0;
        int apart = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const int d[] { std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) };
                sum += d[0] + d[1] + d[2];
                apart += std::max ({ d[0], d[1], d[2] }) > 8 ? 1 : 0;
            }

        const auto pixels = static_cast<double> (a.getWidth()) * a.getHeight();
        EXPECT_LE (sum / (3.0 * pixels), 0.1) << picture;
        EXPECT_LE (apart, 0.005 * pixels) << picture;
        RecordProperty ((juce::String (picture) + "_pixels_apart").toStdString(), apart);
    }
}
} // namespace

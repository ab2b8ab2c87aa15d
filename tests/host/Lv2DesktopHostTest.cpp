// The LV2 face in a desktop LV2 host: jalv (GTK, embedding the plug-in's X11
// window through suil, as Linux hosts do) on the virtual display, playing into
// a private JACK server with a dummy sound card. A user opens the plug-in, flips
// ROLE on the face and back, and must see the face drawn each time. And jalv as
// a modular set-up runs it: one host process per plug-in, taps and analyzer
// meeting in a link group.
#include "VirtualDisplay.h"
#include "plugin/TapRegistry.h"
#include "tools/harness/ScratchFolder.h"
#include "ui/ControlTable.h"
#include "ui/PanelLayout.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined (TESSALOOM_LV2_BUNDLE)

extern char** environ;

namespace
{
namespace layout = tsl::ui::layout;

/** A program this test starts, given extra environment, and stops with SIGTERM (it also goes
    when the test program goes, however that ends). Its output goes to a log file. */
class ChildProgram
{
public:
    ChildProgram (std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment, const juce::File& log)
    {
        std::vector<std::string> environment (extraEnvironment);

        const auto overridden = [&extraEnvironment] (const std::string& entry)
        {
            const auto name = entry.substr (0, entry.find ('=') + 1);
            return std::any_of (extraEnvironment.begin(), extraEnvironment.end(),
                                [&name] (const std::string& extra) { return extra.rfind (name, 0) == 0; });
        };

        for (auto** entry = environ; *entry != nullptr; ++entry)
            if (! overridden (*entry))
                environment.emplace_back (*entry);

        // Everything exec needs is built before fork: the child may only make async-signal-safe calls.
        std::vector<char*> argv, envp;

        for (auto& a : arguments)
            argv.push_back (a.data());

        for (auto& e : environment)
            envp.push_back (e.data());

        argv.push_back (nullptr);
        envp.push_back (nullptr);
        const auto logPath = log.getFullPathName().toStdString();

        pid = fork();

        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);

            if (const auto fd = ::open (logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644); fd >= 0)
            {
                dup2 (fd, STDOUT_FILENO);
                dup2 (fd, STDERR_FILENO);
            }

            execvpe (argv[0], argv.data(), envp.data());
            _exit (127);
        }
    }

    ~ChildProgram()
    {
        if (! isRunning())
            return;

        kill (pid, SIGTERM);
        int status = 0;
        waitpid (pid, &status, 0);
    }

    bool isRunning() const
    {
        int status = 0;

        // Once reaped, the process id may be another program's.
        if (pid > 0 && ! ended && waitpid (pid, &status, WNOHANG) != 0)
            ended = true;

        return pid > 0 && ! ended;
    }

private:
    pid_t pid = -1;
    mutable bool ended = false;
};

/** The screen area of the first viewable window of the given size, searched depth first. */
std::optional<juce::Rectangle<int>> findViewableWindow (::Display* display, ::Window window, int width, int height)
{
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;

    if (attributes.width == width && attributes.height == height)
    {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return juce::Rectangle<int> (x, y, width, height);
    }

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return std::nullopt;

    std::optional<juce::Rectangle<int>> found;

    for (unsigned int i = 0; i < count && ! found; ++i)
        found = findViewableWindow (display, children[i], width, height);

    if (children != nullptr)
        XFree (children);

    return found;
}

int width (const layout::Box& b) { return static_cast<int> (b.w); }
int height (const layout::Box& b) { return static_cast<int> (b.h); }

juce::Point<int> centreOf (const char* controlKey)
{
    for (const auto& control : tsl::ui::kControlTable)
        if (juce::String (control.key) == controlKey)
            return { juce::roundToInt (control.centre.x), juce::roundToInt (control.centre.y) };

    ADD_FAILURE() << "no control " << controlKey;
    return {};
}

class DesktopHost
{
public:
    /** jalv.gtk3 with the plug-in, or the hosts given (each a command), one after another. */
    explicit DesktopHost (const std::vector<std::vector<std::string>>& commands = { { "jalv.gtk3", "urn:tessaloom:analyzer" } })
    {
        const auto serverName = "tessaloom-test-" + std::to_string (getpid());
        const std::vector<std::string> environment { "JACK_DEFAULT_SERVER=" + serverName,
                                                     "JACK_NO_AUDIO_RESERVATION=1",
                                                     "LV2_PATH=" + juce::File (TESSALOOM_LV2_BUNDLE).getParentDirectory().getFullPathName().toStdString() };
        jack.emplace (std::vector<std::string> { "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" }, environment, log);

        // jalv gives up when no JACK server answers yet: each is started again until one does.
        for (const auto& command : commands)
        {
            auto& host = hosts.emplace_back();

            for (int attempt = 0; attempt < 20 && ! (host && host->isRunning()); ++attempt)
            {
                juce::Thread::sleep (250);
                host.reset();
                host = std::make_unique<ChildProgram> (command, environment, log);
                juce::Thread::sleep (750);
            }
        }

        display = XOpenDisplay (nullptr);
    }

    ~DesktopHost()
    {
        if (display != nullptr)
            XCloseDisplay (display);

        hosts.clear();
        jack.reset();
    }

    bool isRunning() const
    {
        return ! hosts.empty() && std::all_of (hosts.begin(), hosts.end(), [] (const auto& host) { return host && host->isRunning(); });
    }

    /** Waits until the condition holds while the host runs; false when the time is up or the host ended. */
    bool waitFor (const std::function<bool()>& condition, int timeoutMs = 20000) const
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

        while (juce::Time::getMillisecondCounter() < end && isRunning())
        {
            if (condition())
                return true;

            juce::Thread::sleep (100);
        }

        return false;
    }

    /** The screen area of a viewable window of the face's size, if one is open. */
    std::optional<juce::Rectangle<int>> windowOfSize (const layout::Box& face) const
    {
        if (display == nullptr)
            return std::nullopt;

        return findViewableWindow (display, DefaultRootWindow (display), width (face), height (face));
    }

    juce::String logText() const { return log.loadFileAsString().getLastCharacters (2000); }

private:
    const ScratchFolder scratch { "tessaloom-jalv" };
    const juce::File log = scratch.getFile().getChildFile ("host.log");
    std::optional<ChildProgram> jack;
    std::vector<std::unique_ptr<ChildProgram>> hosts;
    ::Display* display = nullptr;
};

/** Where only the tap face is brushed metal (its trim knob and ROLE switch): on the analyzer's face
    the same area lies in the dark LCD screen. */
bool showsTapFaceAt (juce::Point<int> origin)
{
    return VirtualDisplay::running()->meanBrightness ({ origin.x + 300, origin.y + 100, 250, 140 }) > 60.0;
}

TEST (Lv2EditorWindow, TheFaceIsDrawnInADesktopLv2HostAcrossRoleSwitches)
{
    ASSERT_NE (VirtualDisplay::running(), nullptr);
    DesktopHost host;
    ASSERT_TRUE (host.isRunning()) << host.logText();

    std::optional<juce::Rectangle<int>> window;
    ASSERT_TRUE (host.waitFor ([&] { return (window = host.windowOfSize (layout::tapFace)) && showsTapFaceAt (window->getPosition()); }))
        << "the tap face did not appear\n" << host.logText();
    const auto origin = window->getPosition();

    // ROLE flipped on the face: the window grows to the analyzer's face, drawn whole.
    VirtualDisplay::running()->click (origin + centreOf ("roleT"), false);
    ASSERT_TRUE (host.waitFor ([&]
                 {
                     const auto grown = host.windowOfSize (layout::analyzerFace);
                     return grown && grown->getPosition() == origin && VirtualDisplay::running()->meanBrightness (*grown) > 60.0
                            && ! showsTapFaceAt (origin);
                 }))
        << "the analyzer face did not appear\n" << host.logText();

    // And back: the tap face is drawn again (this host keeps its window at the larger size).
    VirtualDisplay::running()->click (origin + centreOf ("role"), false);
    EXPECT_TRUE (host.waitFor ([&] { return showsTapFaceAt (origin); })) << "the tap face did not come back\n" << host.logText();
}

/** A state for jalv to start the plug-in with (its -l folder): the plug-in's own saved tree,
    as JUCE's LV2 wrapper stores it, applied to the plug-in's URI. */
juce::File writeState (const juce::File& folder, const juce::ValueTree& tree)
{
    juce::MemoryBlock bytes;
    {
        juce::MemoryOutputStream stream (bytes, false);
        tree.writeToStream (stream);
    }

    folder.createDirectory();
    folder.getChildFile ("state.ttl").replaceWithText (
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
        "<> a pset:Preset ;\n"
        "    lv2:appliesTo <urn:tessaloom:analyzer> ;\n"
        "    state:state [ <urn:tessaloom:analyzer:StateString> \"" + bytes.toBase64Encoding() + "\" ] .\n");
    return folder;
}

juce::ValueTree linkedState (const juce::String& name, bool analyzer)
{
    juce::ValueTree tree ("Tessaloom");
    tree.setProperty ("version", 1, nullptr);
    tree.setProperty ("link", "A", nullptr);

    if (name.isNotEmpty())
    {
        tree.setProperty ("name", name, nullptr);
        tree.setProperty ("nameCustom", true, nullptr);
    }

    juce::ValueTree params ("PARAMS"), role ("PARAM");
    role.setProperty ("id", "role", nullptr);
    role.setProperty ("value", analyzer ? 1.0f : 0.0f, nullptr);
    params.appendChild (role, nullptr);
    tree.appendChild (params, nullptr);
    return tree;
}

// A modular set-up: three jalv processes each hold a tap and a fourth the analyzer, all set to
// group A. The analyzer lists the three tracks live, and its screen shows them.
TEST (Lv2EditorWindow, ThreeJalvTapsAndAJalvAnalyzerMeetInGroupA)
{
    ASSERT_NE (VirtualDisplay::running(), nullptr);
    setenv ("TESSALOOM_LINK_SCOPE", juce::String::toHexString (static_cast<int> (getpid())).toRawUTF8(), 1);

    const ScratchFolder states { "tessaloom-jalv-states" };
    const juce::StringArray names { "Jalv kick", "Jalv bass", "Jalv keys" };
    std::vector<std::vector<std::string>> commands;

    for (int i = 0; i < names.size(); ++i)
        commands.push_back ({ "jalv.gtk3", "-l", writeState (states.getFile().getChildFile ("tap" + juce::String (i)), linkedState (names[i], false)).getFullPathName().toStdString() });

    commands.push_back ({ "jalv.gtk3", "-l", writeState (states.getFile().getChildFile ("analyzer"), linkedState ({}, true)).getFullPathName().toStdString() });

    DesktopHost host (commands);
    ASSERT_TRUE (host.isRunning()) << host.logText();

    juce::String whyNot;
    auto group = TapRegistry::openNamed (TapRegistry::segmentName (LinkGroup::a), whyNot);
    ASSERT_NE (group, nullptr) << whyNot;

    const auto liveAndAnalysed = [&]
    {
        int seen = 0;

        for (int slot = 0; slot < TapRegistry::kNumSlots; ++slot)
            if (group->isLive (slot, group->nowMs()) && group->wasReadRecently (slot, group->nowMs()) && names.contains (group->getName (slot)))
                ++seen;

        return seen;
    };

    EXPECT_TRUE (host.waitFor ([&] { return liveAndAnalysed() == names.size(); }))
        << "the analyzer read " << liveAndAnalysed() << " of the three taps\n" << host.logText();

    // On its face, the track list's first three rows show a name and a meter; the fourth is empty.
    std::optional<juce::Rectangle<int>> window;
    ASSERT_TRUE (host.waitFor ([&] { return (window = host.windowOfSize (layout::analyzerFace)).has_value(); }))
        << "the analyzer face did not appear\n" << host.logText();

    const auto rowBrightness = [&] (int row)
    {
        const auto strip = layout::trackStrip (row);
        return VirtualDisplay::running()->meanBrightness ({ window->getX() + static_cast<int> (strip.x), window->getY() + static_cast<int> (strip.y),
                                                             static_cast<int> (strip.w), static_cast<int> (strip.h) });
    };

    EXPECT_TRUE (host.waitFor ([&] { return rowBrightness (2) > rowBrightness (3) + 4.0; }))
        << "rows: " << rowBrightness (0) << " " << rowBrightness (1) << " " << rowBrightness (2) << " " << rowBrightness (3);

    for (int row = 0; row < 3; ++row)
        EXPECT_GT (rowBrightness (row), rowBrightness (3) + 4.0) << "row " << row;
}
} // namespace

#endif

// The LV2 face in a desktop LV2 host: jalv (GTK, embedding the plug-in's X11
// window through suil, as Linux hosts do) on the virtual display, playing into
// a private JACK server with a dummy sound card. A user opens the plug-in, flips
// ROLE on the face and back, and must see the face drawn each time.
#include "VirtualDisplay.h"
#include "tools/harness/ScratchFolder.h"
#include "ui/ControlTable.h"
#include "ui/PanelLayout.h"

#include <juce_core/juce_core.h>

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
    DesktopHost()
    {
        const auto serverName = "tessaloom-test-" + std::to_string (getpid());
        const std::vector<std::string> environment { "JACK_DEFAULT_SERVER=" + serverName,
                                                     "JACK_NO_AUDIO_RESERVATION=1",
                                                     "LV2_PATH=" + juce::File (TESSALOOM_LV2_BUNDLE).getParentDirectory().getFullPathName().toStdString() };
        jack.emplace (std::vector<std::string> { "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" }, environment, log);

        // jalv gives up when no JACK server answers yet: it is started again until one does.
        for (int attempt = 0; attempt < 20 && ! isRunning(); ++attempt)
        {
            juce::Thread::sleep (250);
            host.reset();
            host.emplace (std::vector<std::string> { "jalv.gtk3", "urn:tessaloom:analyzer" }, environment, log);
            juce::Thread::sleep (750);
        }

        display = XOpenDisplay (nullptr);
    }

    ~DesktopHost()
    {
        if (display != nullptr)
            XCloseDisplay (display);

        host.reset();
        jack.reset();
    }

    bool isRunning() const { return host && host->isRunning(); }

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
    std::optional<ChildProgram> jack, host;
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
} // namespace

#endif

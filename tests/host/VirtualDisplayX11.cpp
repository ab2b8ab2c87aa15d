#include "VirtualDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
Display* xDisplay (void* d) { return static_cast<Display*> (d); }

/** Hosts keep going on a protocol error (plug-ins ask for atoms that no
    window manager has created here); Xlib's default handler would exit. */
int ignoreError (Display*, XErrorEvent*) { return 0; }

/** Reads the display number Xvfb writes once it accepts connections. */
juce::String readDisplayNumber (int fd)
{
    juce::String number;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        pollfd p { fd, POLLIN, 0 };

        if (poll (&p, 1, 100) <= 0)
            continue;

        char c = 0;

        if (read (fd, &c, 1) != 1)
            break;

        if (c == '\n')
            return number;

        number += juce::String::charToString (c);
    }

    return {};
}
} // namespace

namespace
{
/** Starts Xvfb on display number n; the display's name once it accepts connections, or empty. */
juce::String startServer (int n, pid_t& server)
{
    int pipeFds[2];

    if (pipe (pipeFds) != 0)
        return {};

    const auto display = ":" + juce::String (n);
    const auto writeFd = juce::String (pipeFds[1]);
    server = fork();

    if (server == 0)
    {
        close (pipeFds[0]);
        // The server goes when the test program goes, however it ends. Large enough for the
        // analyzer's face at twice its size.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        execlp ("Xvfb", "Xvfb", display.toRawUTF8(), "-displayfd", writeFd.toRawUTF8(), "-screen", "0", "2640x1680x24",
                "-nolisten", "tcp", "-noreset", static_cast<char*> (nullptr));
        _exit (127);
    }

    close (pipeFds[1]);
    const auto number = server > 0 ? readDisplayNumber (pipeFds[0]) : juce::String();
    close (pipeFds[0]);

    if (number.isEmpty() && server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
        server = -1;
    }

    return number.isEmpty() ? juce::String() : display;
}
} // namespace

VirtualDisplay::VirtualDisplay()
{
    // Well away from :0, where JUCE looks when DISPLAY is unset: the other
    // test programs running beside this one must not find this server.
    const auto first = 100 + static_cast<int> (getpid() % 400);
    juce::String name;

    for (int n = first; n < first + 40 && name.isEmpty(); ++n)
        if (! juce::File ("/tmp/.X11-unix/X" + juce::String (n)).exists() && ! juce::File ("/tmp/.X" + juce::String (n) + "-lock").exists())
            name = startServer (n, server);

    if (name.isEmpty())
    {
        failure = "Xvfb did not start (is the xvfb package installed?)";
        return;
    }

    // As a host does before any window: the plug-in's message thread talks to X too.
    XInitThreads();
    XSetErrorHandler (ignoreError);
    setenv ("DISPLAY", name.toRawUTF8(), 1);
    display = XOpenDisplay (name.toRawUTF8());

    if (display == nullptr)
        failure = "cannot connect to Xvfb on " + name;
    else
        current = this;
}

VirtualDisplay::~VirtualDisplay()
{
    if (current == this)
        current = nullptr;

    if (display != nullptr)
        XCloseDisplay (xDisplay (display));

    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
    }
}

void VirtualDisplay::click (juce::Point<int> screenPosition, bool withShift)
{
    auto* d = xDisplay (display);
    const auto shift = XKeysymToKeycode (d, XK_Shift_L);

    XTestFakeMotionEvent (d, -1, screenPosition.x, screenPosition.y, CurrentTime);

    if (withShift)
        XTestFakeKeyEvent (d, shift, True, CurrentTime);

    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XTestFakeButtonEvent (d, 1, False, 50);

    if (withShift)
        XTestFakeKeyEvent (d, shift, False, CurrentTime);

    XSync (d, False);
}

void VirtualDisplay::setMapped (void* nativeWindow, bool mapped)
{
    auto* d = xDisplay (display);
    const auto window = reinterpret_cast<Window> (nativeWindow);

    if (mapped)
        XMapWindow (d, window);
    else
        XUnmapWindow (d, window);

    XSync (d, False);
}

bool VirtualDisplay::repaintsReachWindows()
{
    return true;
}

void VirtualDisplay::exposeWhereRepaintsDoNotReach() {}

juce::Rectangle<int> VirtualDisplay::nativeSize (void* nativeWindow) const
{
    XWindowAttributes attributes {};

    if (XGetWindowAttributes (xDisplay (display), reinterpret_cast<Window> (nativeWindow), &attributes) == 0)
        return {};

    return { attributes.width, attributes.height };
}

juce::Image VirtualDisplay::capture (juce::Rectangle<int> area) const
{
    auto* d = xDisplay (display);
    auto* image = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(),
                             static_cast<unsigned> (area.getWidth()), static_cast<unsigned> (area.getHeight()),
                             AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image pixels (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (image, x, y);
            pixels.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (pixel >> 16), static_cast<juce::uint8> (pixel >> 8),
                                                   static_cast<juce::uint8> (pixel)));
        }

    XDestroyImage (image);
    return pixels;
}

void VirtualDisplay::setMarkedHidden (void* nativeWindow, bool hidden)
{
    auto* d = xDisplay (display);
    const auto window = reinterpret_cast<Window> (nativeWindow);
    const auto state = XInternAtom (d, "_NET_WM_STATE", False);
    const auto marked = XInternAtom (d, "_NET_WM_STATE_HIDDEN", False);
    const unsigned long atoms[] = { marked };

    XChangeProperty (d, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (atoms), hidden ? 1 : 0);
    XSync (d, False);
}

void VirtualDisplay::setMinimised (void* nativeWindow, bool minimised)
{
    auto* d = xDisplay (display);
    const auto window = reinterpret_cast<Window> (nativeWindow);
    const auto state = XInternAtom (d, "WM_STATE", False);
    const long property[] = { minimised ? IconicState : NormalState, None };

    // What a window manager does at its minimise button: unmap the window and mark it iconic.
    XChangeProperty (d, window, state, state, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (property), 2);
    setMapped (nativeWindow, ! minimised);
}

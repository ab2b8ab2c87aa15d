#pragma once

#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

/** The desktop that tests opening real windows run on, and the two things
    such a test does with it: move and click the pointer as a user would, and
    read back what is on the screen. On Linux it is a private X server (Xvfb)
    that this process starts; on Windows it is the session's own desktop (under
    Wine, the virtual X display that the test script starts). Positions and
    areas are JUCE's logical screen coordinates. */
class VirtualDisplay
{
public:
    /** On Linux, starts Xvfb on a free display number with one 1920 x 1200
        screen and points DISPLAY at it. Check isRunning(); error() says what
        went wrong. */
    VirtualDisplay();
    ~VirtualDisplay();

    bool isRunning() const noexcept { return display != nullptr; }

    /** The display this process started and is connected to, if any. */
    static VirtualDisplay* running() noexcept { return current; }
    const juce::String& error() const noexcept { return failure; }

    /** A left click at a screen position, with Shift held through it when asked. */
    void click (juce::Point<int> screenPosition, bool withShift);

    /** Shows or hides a native window, as a host hides its plug-in window without closing it. */
    void setMapped (void* nativeWindow, bool mapped);

    /** Minimises or restores a top-level window as a window manager does. */
    void setMinimised (void* nativeWindow, bool minimised);

   #if JUCE_LINUX || JUCE_BSD
    /** Marks a top-level window hidden, or not, and leaves it mapped, as a compositing window
        manager does with a window it minimises (its _NET_WM_STATE holds _NET_WM_STATE_HIDDEN). */
    void setMarkedHidden (void* nativeWindow, bool hidden);
   #endif

    /** The size of a native window's inside, in the display's own pixels. */
    juce::Rectangle<int> nativeSize (void* nativeWindow) const;

    /** Whether a window's repaints reach it between exposures. JUCE 7 on Windows hands them to the
        window at the display's vertical blank, which it waits for through DXGI; Wine 8's DXGI does
        not implement that wait, so under Wine a window is painted only when it is exposed. */
    static bool repaintsReachWindows();

    /** Where repaints do not reach windows, exposes this thread's windows again (at most every
        100 ms), so that what a test reads from the display is what the windows hold now. */
    static void exposeWhereRepaintsDoNotReach();

    /** How many of the display's own pixels make one of JUCE's logical pixels. */
    static double scale();

    /** The mean brightness (0 to 255) of a screen area as the display shows it. */
    double meanBrightness (juce::Rectangle<int> screenArea) const;

    /** The pixels of a screen area as the display shows them, at the display's own resolution. */
    juce::Image capture (juce::Rectangle<int> screenArea) const;

private:
    pid_t server = -1;
    void* display = nullptr;
    juce::String failure;
    static inline VirtualDisplay* current = nullptr;

    JUCE_DECLARE_NON_COPYABLE (VirtualDisplay)
};

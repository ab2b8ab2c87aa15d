#pragma once

#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

/** A private X server (Xvfb) for tests that open real windows, and the two
    things such a test does with it: move and click the pointer as a user
    would, and read back what is on the screen. */
class VirtualDisplay
{
public:
    /** Starts Xvfb on a free display number with one 1920 x 1200 screen and
        points DISPLAY at it. Check isRunning(); error() says what went wrong. */
    VirtualDisplay();
    ~VirtualDisplay();

    bool isRunning() const noexcept { return display != nullptr; }

    /** The display this process started and is connected to, if any. */
    static VirtualDisplay* running() noexcept { return current; }
    const juce::String& error() const noexcept { return failure; }

    /** A left click at a screen position, with Shift held through it when asked. */
    void click (juce::Point<int> screenPosition, bool withShift);

    /** Maps or unmaps a native window, as a host hides its plug-in window without closing it. */
    void setMapped (void* nativeWindow, bool mapped);

    /** Minimises or restores a top-level window as a window manager does. */
    void setMinimised (void* nativeWindow, bool minimised);

    /** The mean brightness (0 to 255) of a screen area as the server shows it. */
    double meanBrightness (juce::Rectangle<int> screenArea) const;

private:
    pid_t server = -1;
    void* display = nullptr;
    juce::String failure;
    static inline VirtualDisplay* current = nullptr;

    JUCE_DECLARE_NON_COPYABLE (VirtualDisplay)
};

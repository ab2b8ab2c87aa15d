/*
 * Drives the session's own desktop through Win32: it injects mouse and keyboard input, shows or
 * hides windows, and copies screen pixels into a JUCE image. Callers pass logical coordinates,
 * which click() and capture() scale to physical pixels before they reach Win32. Constructing an
 * object makes it the one running() returns, and destroying it withdraws it. click() runs JUCE's
 * message loop itself, so it must be called on the message thread.
 */
#include "VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace
{
/** Windows takes and gives physical pixels; JUCE's screen coordinates are logical. */
juce::Rectangle<int> physical (juce::Rectangle<int> logical)
{
    // Rounds outwards, so partly covered pixels count: at scale 1.5, x 1 and width 3 span 1.5 to
    // 6, which becomes x 1 and width 5.
    return (logical.toDouble() * VirtualDisplay::scale()).getSmallestIntegerContainer();
}

void sendKey (WORD key, bool down)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput (1, &input, sizeof (INPUT));
}

void sendButton (DWORD flag)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    SendInput (1, &input, sizeof (INPUT));
}
} // namespace

VirtualDisplay::VirtualDisplay()
{
    // The handle only marks the display as running; it is not owned, so the destructor releases
    // nothing.
    display = GetDesktopWindow();

    if (display == nullptr)
        failure = "no desktop window";
    else
        current = this;
}

VirtualDisplay::~VirtualDisplay()
{
    // An object constructed later may have taken over as current, and its registration must
    // survive.
    if (current == this)
        current = nullptr;
}

void VirtualDisplay::click (juce::Point<int> screenPosition, bool withShift)
{
    const auto at = (screenPosition.toDouble() * scale()).roundToInt();
    SetCursorPos (at.x, at.y);

    // Keys go to the window in front, as a user's click first brings it there.
    if (auto* window = WindowFromPoint ({ at.x, at.y }))
        SetForegroundWindow (GetAncestor (window, GA_ROOT));

    // JUCE reads the keys when it takes each mouse message off the queue, not as they were when
    // the message was sent: every step is handled before the next one, as a user's hand is slower.
    const auto handle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (100); };

    if (withShift)
    {
        sendKey (VK_SHIFT, true);
        handle();
    }

    sendButton (MOUSEEVENTF_LEFTDOWN);
    handle();
    sendButton (MOUSEEVENTF_LEFTUP);
    handle();

    // Shift goes up only after the button's release was handled, so both mouse messages are read
    // with it held.
    if (withShift)
        sendKey (VK_SHIFT, false);
}

void VirtualDisplay::setMapped (void* nativeWindow, bool mapped)
{
    ShowWindow (static_cast<HWND> (nativeWindow), mapped ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void VirtualDisplay::setMinimised (void* nativeWindow, bool minimised)
{
    ShowWindow (static_cast<HWND> (nativeWindow), minimised ? SW_MINIMIZE : SW_RESTORE);
}

bool VirtualDisplay::repaintsReachWindows()
{
    auto* ntdll = GetModuleHandleW (L"ntdll.dll");
    // Wine's ntdll exports this function and the Windows one does not.
    return ntdll == nullptr || GetProcAddress (ntdll, "wine_get_version") == nullptr;
}

void VirtualDisplay::exposeWhereRepaintsDoNotReach()
{
    static const bool needed = ! repaintsReachWindows();
    static juce::uint32 last = 0;
    const auto now = juce::Time::getMillisecondCounter();

    // The unsigned difference stays right when the millisecond counter wraps: from 4294967290 to
    // 100 is 106.
    if (! needed || now - last < 100)
        return;

    last = now;
    EnumThreadWindows (GetCurrentThreadId(), [] (HWND window, LPARAM) -> BOOL
    {
        // RDW_UPDATENOW paints before the call returns, so a capture that follows can see the
        // result.
        RedrawWindow (window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return TRUE;
    }, 0);
}

juce::Rectangle<int> VirtualDisplay::nativeSize (void* nativeWindow) const
{
    RECT r {};
    GetClientRect (static_cast<HWND> (nativeWindow), &r);
    return { static_cast<int> (r.right - r.left), static_cast<int> (r.bottom - r.top) };
}

juce::Image VirtualDisplay::capture (juce::Rectangle<int> screenArea) const
{
    const auto area = physical (screenArea);
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = area.getWidth();
    // A negative height stores the top row first, so row y of the bitmap is row y of the image.
    info.bmiHeader.biHeight = -area.getHeight();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image pixels;

    if (bitmap != nullptr)
    {
        auto* old = SelectObject (memory, bitmap);

        if (BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY) != FALSE)
        {
            pixels = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            const auto* source = static_cast<const uint32_t*> (bits);

            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    // Rows of 32-bit pixels need no padding, so the width is also the stride.
                    const auto pixel = source[y * area.getWidth() + x];
                    // Each pixel holds 0x00RRGGBB: 0x00123456 gives red 0x12, green 0x34 and blue
                    // 0x56.
                    pixels.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (pixel >> 16), static_cast<juce::uint8> (pixel >> 8),
                                                           static_cast<juce::uint8> (pixel)));
                }
        }

        // A bitmap cannot be deleted while selected into a device context, so the old one goes
        // back first.
        SelectObject (memory, old);
        DeleteObject (bitmap);
    }

    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    // Still a null image if the bitmap or the copy failed, which meanBrightness() reports as -1.
    return pixels;
}

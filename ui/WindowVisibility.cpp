#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
 // The X11 declarations JUCE keeps for its own windowing code.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <X11/Xatom.h>
#endif

#include "ui/WindowVisibility.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#endif

namespace tsl::ui
{
#if JUCE_MAC
bool nativeWindowIsOnScreen (juce::ComponentPeer& peer);
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
/** The window the window manager manages: the ancestor that is a child of the root. */
::Window topLevelOf (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();

    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return window;

        if (children != nullptr)
            x->xFree (children);

        if (parent == 0 || parent == root)
            return window;

        window = parent;
    }
}

bool stateSaysHidden (::Display* display, ::Window window)
{
    // Asked for once; JUCE's own copies are looked up only if some window manager made them
    // before JUCE opened the display.
    using Atoms = juce::XWindowSystemUtilities::Atoms;
    static const auto stateAtom = Atoms::getCreating (display, "_NET_WM_STATE");
    static const auto hiddenAtom = Atoms::getCreating (display, "_NET_WM_STATE_HIDDEN");
    const juce::XWindowSystemUtilities::GetXProperty state (display, window, stateAtom, 0, 64, false, XA_ATOM);

    if (! state.success || state.actualFormat != 32 || state.data == nullptr)
        return false;

    const auto* listed = reinterpret_cast<const unsigned long*> (state.data);

    for (unsigned long i = 0; i < state.numItems; ++i)
        if (listed[i] == hiddenAtom)
            return true;

    return false;
}
#endif

bool platformSaysOnScreen (juce::ComponentPeer& peer)
{
   #if JUCE_LINUX || JUCE_BSD
    // A window is viewable only while it and every window it lies in are mapped; a window
    // manager unmaps a minimised window, or (compositing ones) keeps it mapped and marks its
    // state hidden. A window that no longer exists shows nothing.
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    const auto window = reinterpret_cast<::Window> (peer.getNativeHandle());

    if (windowing == nullptr || windowing->getDisplay() == nullptr || window == 0)
        return true;

    auto* display = windowing->getDisplay();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    XWindowAttributes attributes {};

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;

    return ! stateSaysHidden (display, topLevelOf (display, window));
   #elif JUCE_WINDOWS
    // A window on another virtual desktop, or one the shell hides, is cloaked: visible to
    // Windows, seen by nobody.
    const auto window = static_cast<HWND> (peer.getNativeHandle());

    if (IsWindow (window) == FALSE || IsWindowVisible (window) == FALSE || IsIconic (GetAncestor (window, GA_ROOT)) != FALSE)
        return false;

    using GetAttribute = HRESULT (WINAPI*) (HWND, DWORD, PVOID, DWORD);
    static const auto getAttribute = []
    {
        const auto dwm = LoadLibraryW (L"dwmapi.dll");
        return dwm != nullptr ? reinterpret_cast<GetAttribute> (reinterpret_cast<void*> (GetProcAddress (dwm, "DwmGetWindowAttribute"))) : nullptr;
    }();
    constexpr DWORD cloakedAttribute = 14; // DWMWA_CLOAKED
    DWORD cloaked = 0;

    return getAttribute == nullptr || FAILED (getAttribute (GetAncestor (window, GA_ROOT), cloakedAttribute, &cloaked, sizeof (cloaked))) || cloaked == 0;
   #elif JUCE_MAC
    return nativeWindowIsOnScreen (peer);
   #else
    return ! peer.isMinimised();
   #endif
}
} // namespace

bool isOnScreen (const juce::Component& component)
{
    return isShownByJuce (component) && platformSaysOnScreen (*component.getPeer());
}

bool isShownByJuce (const juce::Component& component)
{
    if (! component.isShowing() || component.getWidth() <= 0 || component.getHeight() <= 0)
        return false;

    auto* peer = component.getPeer();
    return peer != nullptr && ! peer->isMinimised();
}

} // namespace tsl::ui

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
 // The X11 declarations JUCE keeps for its own windowing code.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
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
namespace
{
bool nativeWindowIsOnScreen (juce::ComponentPeer& peer)
{
   #if JUCE_LINUX || JUCE_BSD
    // A window is viewable only while it and every window it lies in are mapped; a window
    // manager unmaps a minimised one.
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    const auto window = reinterpret_cast<::Window> (peer.getNativeHandle());

    if (windowing == nullptr || windowing->getDisplay() == nullptr || window == 0)
        return true;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    XWindowAttributes attributes {};

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (windowing->getDisplay(), window, &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
   #elif JUCE_WINDOWS
    const auto window = static_cast<HWND> (peer.getNativeHandle());
    return IsWindowVisible (window) != FALSE && IsIconic (GetAncestor (window, GA_ROOT)) == FALSE;
   #else
    return ! peer.isMinimised();
   #endif
}
} // namespace

bool isOnScreen (const juce::Component& component)
{
    if (! component.isShowing() || component.getWidth() <= 0 || component.getHeight() <= 0)
        return false;

    auto* peer = component.getPeer();
    return peer != nullptr && ! peer->isMinimised() && nativeWindowIsOnScreen (*peer);
}

} // namespace tsl::ui

#include "ui/WindowVisibility.h"

#import <AppKit/AppKit.h>

namespace tsl::ui
{

// A window is seen while it is visible, not in the Dock, and not covered whole (macOS tells
// which windows are occluded).
bool nativeWindowIsOnScreen (juce::ComponentPeer& peer)
{
    auto* view = static_cast<NSView*> (peer.getNativeHandle());
    NSWindow* window = view != nil ? [view window] : nil;

    if (window == nil)
        return false;

    return [window isVisible] && ! [window isMiniaturized] && ([window occlusionState] & NSWindowOcclusionStateVisible) != 0;
}

} // namespace tsl::ui

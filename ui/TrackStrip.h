#pragma once

#include "ui/HelpUnderMouse.h"
#include "ui/PanelLookAndFeel.h"
#include "ui/TrackInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace tsl::ui
{

/**
    One track's strip in the analyzer's track list: its name, its trim and
    its level after trim. Dragging it up or down asks the tap for a new trim
    (through the slot's pending trim); a double-click asks for 0 dB. A drag
    belongs to the track it started on: when the row comes to show another
    track, the drag ends without a further request. From the keyboard, the
    arrow keys trim by 0.5 dB, Page Up and Page Down by 3 dB, Home and End
    to either end, and Delete or Backspace to 0 dB.

    [message thread]
*/
class TrackStrip : public HelpSource
{
public:
    TrackStrip();

    /** Shows a slot's entry; -1 empties the strip. Repaints only on a visible change. */
    void show (int slotIndex, const TrackInfo& entry, std::atomic<float>* pendingTrimOfSlot);

    int getSlot() const noexcept { return slot; }
    bool isDragging() const noexcept { return dragging; }
    float getDragTrim() const noexcept { return dragTrim; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The trim last asked for, or the tap's own when nothing is pending; dB. */
    float requestedTrim() const noexcept;

    /** Asks the tap for a trim (clamped to the trim's range and rounded to 0.1 dB). */
    void requestTrim (float db);

    /** What a screen reader says of it: "Trim Kick -3.0 dB", "Trim Kick idle", or nothing for an empty row. */
    juce::String describe() const;

private:
    juce::SharedResourcePointer<PanelLookAndFeel> look;
    TrackInfo info;
    int slot = -1;
    std::atomic<float>* pendingTrim = nullptr;
    uint64_t dragOwner = 0;
    int dragSlot = -1;
    float dragStartTrim = 0.0f;
    float dragTrim = 0.0f;
    bool dragging = false;
};

} // namespace tsl::ui

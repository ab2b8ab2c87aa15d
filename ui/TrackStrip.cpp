/*
 * Shows one track's name, trim and level, and lets the user change the trim. The owner calls
 * show() to deliver a slot's data. Changes are not written to that data but left as a request in
 * the slot's pendingTrim atomic, and the new trim comes back through a later show(). Drags, keys
 * and screen reader input all follow this path, with values clamped and rounded to 0.1 dB.
 */
#include "ui/TrackStrip.h"

#include "ui/HelpTexts.h"
#include "ui/PanelDrawing.h"

#include "ui/PanelFonts.h"
#include "ui/Palette.h"

#include "plugin/ParameterChoices.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
// Exposes the trim as a number to a screen reader. Reading goes through requestedTrim, so a value
// just set is read back even before show() delivers it.
class TrimValue : public juce::AccessibilityValueInterface
{
public:
    explicit TrimValue (TrackStrip& stripToRead) : strip (stripToRead) {}

    bool isReadOnly() const override { return strip.getSlot() < 0; }
    double getCurrentValue() const override { return strip.requestedTrim(); }
    juce::String getCurrentValueAsString() const override { return strip.describe(); }
    void setValue (double db) override { strip.requestTrim (static_cast<float> (db)); }
    // Drops the unit before parsing: "-3.5 dB" becomes "-3.5".
    void setValueAsString (const juce::String& text) override { strip.requestTrim (text.retainCharacters ("+-.0123456789").getFloatValue()); }
    AccessibleValueRange getRange() const override { return { { kTrimMinDb, kTrimMaxDb }, 0.5 }; }

private:
    TrackStrip& strip;
};

class StripAccessibility : public juce::AccessibilityHandler
{
public:
    explicit StripAccessibility (TrackStrip& stripToSpeak)
        : juce::AccessibilityHandler (stripToSpeak, juce::AccessibilityRole::slider, {}, { std::make_unique<TrimValue> (stripToSpeak) })
    {
    }

    juce::String getTitle() const override { return "TRIM"; }
    juce::String getHelp() const override { return helpTextFor ("strip"); }
};
} // namespace


TrackStrip::TrackStrip()
{
    setWantsKeyboardFocus (true);
}

// Called with a negative slot for an empty row. The pointer is replaced on each call, so that a
// request goes to the slot now shown.
void TrackStrip::show (int slotIndex, const TrackInfo& entry, std::atomic<float>* pendingTrimOfSlot)
{
    pendingTrim = pendingTrimOfSlot;
    // An empty row is passed over by the keyboard.
    setWantsKeyboardFocus (slotIndex >= 0);

    if (slotIndex < 0)
    {
        if (slot != -1)
        {
            slot = -1;
            repaint();
        }
        return;
    }

    // Changes too small to see do not repaint: 0.04 dB of trim, 0.002 of level.
    const bool changed = slot != slotIndex || entry.name != info.name || entry.live != info.live
                      || entry.colourIndex != info.colourIndex || std::abs (entry.trimDb - info.trimDb) > 0.04f
                      || std::abs (entry.meterLevel - info.meterLevel) > 0.002f;
    slot = slotIndex;
    // Stored even when no repaint follows, because dragging and the trim requests read it. A new
    // owner alone causes no repaint, as the owner is not drawn, but mouseDrag must see it.
    info = entry;

    if (changed)
        repaint();
}

void TrackStrip::paint (juce::Graphics& g)
{
    if (slot < 0)
        return;

    const auto width = static_cast<float> (getWidth()), height = static_cast<float> (getHeight());
    g.setFont (makePanelFont ("Medium", 11.4f));
    g.setColour (info.live ? palette::lcdInk : palette::sage);
    g.drawText (info.name, juce::Rectangle<float> (6.0f, 0.0f, std::max (std::max (width - 6.0f, 0.0f) - 34.0f, 0.0f), 19.0f), juce::Justification::centredLeft, true);

    juce::String value ("idle");

    if (info.live)
    {
        // During a drag the requested value is shown, as info still holds the last one delivered.
        const float trimDb = dragging ? dragTrim : info.trimDb;
        // Small values are written as 0.0 so that -0.04 does not print as "-0.0".
        value = std::abs (trimDb) < 0.05f ? juce::String ("0.0") : juce::String (trimDb, 1);
    }

    g.setFont (makeMonoFont (9.4f));
    g.setColour (dragging ? palette::glowOrange : palette::sage);
    g.drawText (value, juce::Rectangle<float> (0.0f, 0.0f, std::max (width - 5.0f, 0.0f), 19.0f), juce::Justification::centredRight, false);

    if (hasKeyboardFocus (false))
        drawFocusOutline (g, getLocalBounds().toFloat());

    g.setColour (palette::graphite);
    g.fillRect (juce::Rectangle<float> (6.0f, height - 8.0f, width - 12.0f, 3.0f));

    if (info.live)
    {
        // The bar spans -60 dB to 0 dB.
        const float levelDb = 20.0f * std::log10 (info.meterLevel + 1e-6f);
        const float bar = (width - 12.0f) * juce::jlimit (0.0f, 1.0f, (levelDb + 60.0f) / 60.0f);

        if (bar > 0.5f)
        {
            g.setColour (trackColour (info.colourIndex));
            g.fillRect (juce::Rectangle<float> (6.0f, height - 8.0f, bar, 3.0f));
        }
    }
}

void TrackStrip::mouseDown (const juce::MouseEvent&)
{
    dragStartTrim = dragTrim = info.trimDb;
    // An owner of 0 marks that no drag is possible, as on an empty row.
    dragOwner = slot >= 0 ? info.ownerUid : 0;
    dragSlot = slot;
}

void TrackStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (dragOwner == 0)
        return;

    // The row may be given another track while the button is down. The drag then ends for good, so
    // the rest of the movement cannot change the trim of the new track.
    if (slot != dragSlot || info.ownerUid != dragOwner)
    {
        dragOwner = 0;
        dragging = false;
        repaint();
        return;
    }

    dragging = true;
    const auto dy = static_cast<float> (juce::roundToInt (e.position.y - e.mouseDownPosition.y));
    // Upwards is negative in y, so it raises the trim: 30 pixels up add 3.0 dB, or 0.6 dB with
    // Shift. Movement counts from the start, so rounding errors do not build up.
    const float x = dragStartTrim - dy * (e.mods.isShiftDown() ? 0.02f : 0.1f);
    dragTrim = std::round (juce::jlimit (kTrimMinDb, kTrimMaxDb, x) * 10.0f) / 10.0f;

    if (pendingTrim != nullptr)
        pendingTrim->exchange (dragTrim);

    repaint();
}

void TrackStrip::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    dragOwner = 0;
    repaint();
}

void TrackStrip::mouseDoubleClick (const juce::MouseEvent&)
{
    if (slot >= 0 && pendingTrim != nullptr)
        pendingTrim->exchange (0.0f);
}

// The trim as last asked for: the waiting request if there is one, otherwise the delivered value.
// NaN in the atomic means that nothing is waiting.
float TrackStrip::requestedTrim() const noexcept
{
    if (pendingTrim != nullptr)
        if (const float pending = pendingTrim->load(); ! std::isnan (pending))
            return pending;

    return info.trimDb;
}

void TrackStrip::requestTrim (float db)
{
    // NaN must be stopped here: it would pass through the clamp and then read as no request at
    // all.
    if (slot < 0 || pendingTrim == nullptr || std::isnan (db))
        return;

    pendingTrim->exchange (std::round (juce::jlimit (kTrimMinDb, kTrimMaxDb, db) * 10.0f) / 10.0f);

    // The handler exists only when accessibility is in use, hence the check.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

juce::String TrackStrip::describe() const
{
    if (slot < 0)
        return {};

    // A track that is not live is described without a number, as in paint.
    if (! info.live)
        return "Trim " + info.name + " idle";

    const float trimDb = requestedTrim();
    return "Trim " + info.name + " " + (std::abs (trimDb) < 0.05f ? juce::String ("0.0") : juce::String (trimDb, 1)) + " dB";
}

bool TrackStrip::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Starting from the request lets quick key presses add up: two presses of Up from 0.0 ask for
    // 0.5 and then 1.0, even if show() has not run between them.
    const float trim = requestedTrim();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        requestTrim (trim + 0.5f);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        requestTrim (trim - 0.5f);
    else if (code == juce::KeyPress::pageUpKey)
        requestTrim (trim + 3.0f);
    else if (code == juce::KeyPress::pageDownKey)
        requestTrim (trim - 3.0f);
    else if (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey)
        requestTrim (code == juce::KeyPress::endKey ? kTrimMaxDb : kTrimMinDb);
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        requestTrim (0.0f);
    else
        return false;

    // A recognised key is consumed even where requestTrim ignores it, as on an empty row.
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> TrackStrip::createAccessibilityHandler()
{
    return std::make_unique<StripAccessibility> (*this);
}

} // namespace tsl::ui

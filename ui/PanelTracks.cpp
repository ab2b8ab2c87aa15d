/*
 * Builds and refreshes the track list and the tap's own face. The build functions place the
 * components, wire their callbacks and list them in analyzerParts or tapParts; the rows' keys and
 * strips are null until buildTrackRows has run, so it must come before a refresh. Each refresh
 * packs the occupied slots of trackTable into the rows from the top, and the slot a row remembers
 * decides what its key press and its spoken name refer to. A name edit lays a text editor over the
 * tap's name and ends in a commit or a cancel.
 */
#include "ui/Panel.h"

#include "ui/HelpTexts.h"
#include "ui/PanelFonts.h"
#include "ui/screen/AdviceSentences.h"
#include "ui/Palette.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
juce::String trackKeyBase (int colourIndex)
{
    return juce::String ("trackkey_") + trackColourName (colourIndex);
}
} // namespace

void Panel::buildTrackRows()
{
    for (int i = 0; i < layout::trackRows; ++i)
    {
        auto& row = rows[static_cast<size_t> (i)];
        row.key = std::make_unique<Key> ("trackkey_slate", juce::String(), palette::printInk);
        row.key->setBounds (toInt (layout::trackKey (i)));
        // The callbacks capture the row number and look up its slot when they run, because a
        // refresh can put another slot in the same row.
        row.key->onPress = [this, i] (juce::ModifierKeys) { trackKeyPressed (i); };
        setHelp (*row.key, "TRACK", "trackKey");
        row.key->accessibleTitle = [this, i] { return trackRowName (i); };
        row.key->accessibleState = [this, i]
        {
            const int slot = rows[static_cast<size_t> (i)].slot;
            // An empty row and a slot without an owner both give 0, and then no ticked state is
            // spoken.
            const auto owner = slot >= 0 ? trackTable[static_cast<size_t> (slot)].ownerUid : 0;
            return owner == 0 ? juce::String() : juce::String (host.isTicked (owner) ? "ticked" : "not ticked");
        };

        row.strip = std::make_unique<TrackStrip>();
        row.strip->setBounds (toInt (layout::trackStrip (i)));
        setHelp (*row.strip, "TRIM", "strip");

        for (juce::Component* part : { static_cast<juce::Component*> (row.key.get()), static_cast<juce::Component*> (row.strip.get()) })
        {
            addAndMakeVisible (part);
            analyzerParts.push_back (part);
        }
    }
}

void Panel::buildTapFace()
{
    tapName.setBounds (toInt (layout::tapName));
    tapName.onPress = [this] { startNameEdit(); };
    tapMeter.setBounds (toInt (layout::tapMeter));
    trimReadout.setBounds (toInt (layout::trimReadout));
    trimReadout.monospaced = true;
    trimReadout.justification = juce::Justification::centred;
    colourKey.setBounds (toInt (layout::colourKey));
    colourKey.onPress = [this] (juce::ModifierKeys mods)
    {
        // A tap whose colour is still unset steps to the first colour.
        const int current = host.colourIndex();
        // Steps past either end are passed on as they are: from 7 a press asks for 8, and from 0 a
        // Shift press asks for -1.
        host.setColour (current < 0 ? 0 : current + (mods.isShiftDown() ? -1 : 1));
    };
    colourKey.accessibleTitle = [] { return juce::String ("COLOUR"); };
    colourKey.accessibleState = [this] { return juce::String (trackColourName (host.colourIndex())); };
    linkedLamp.setCentre (static_cast<int> (layout::linkedLamp.x), static_cast<int> (layout::linkedLamp.y));
    linkedLamp.setTitle ("LINKED");

    for (juce::Component* part : { static_cast<juce::Component*> (&tapName), static_cast<juce::Component*> (&tapMeter),
                                   static_cast<juce::Component*> (&trimReadout), static_cast<juce::Component*> (&colourKey),
                                   static_cast<juce::Component*> (&linkedLamp) })
    {
        addAndMakeVisible (part);
        tapParts.push_back (part);
    }

    nameEditor.setBounds (toInt (layout::tapNameEditor));
    nameEditor.setFont (makePanelFont ("Bold", 15.0f));
    nameEditor.setInputRestrictions (PanelHost::kMaxNameLength);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, palette::coal);
    nameEditor.setColour (juce::TextEditor::textColourId, palette::lcdInk);
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, palette::glowOrange);
    nameEditor.setColour (juce::TextEditor::highlightColourId, palette::selectionTint);
    nameEditor.onReturnKey = [this] { commitNameEdit(); };
    // Clicking elsewhere keeps the typed name, just as Return does; Escape is the way to drop it.
    nameEditor.onFocusLost = [this] { commitNameEdit(); };
    nameEditor.onEscapeKey = [this] { cancelNameEdit(); };
    addChildComponent (nameEditor);
}

void Panel::refreshRows()
{
    int occupied = 0;

    // Rows have no gaps: with slots 2 and 5 occupied, row 0 shows slot 2 and row 1 shows slot 5.
    // Once the rows are full, further occupied slots are not listed.
    for (int slot = 0; slot < static_cast<int> (trackTable.size()) && occupied < layout::trackRows; ++slot)
    {
        const auto& entry = trackTable[static_cast<size_t> (slot)];

        if (! entry.occupied)
            continue;

        auto& row = rows[static_cast<size_t> (occupied++)];
        row.slot = slot;
        row.key->setImageBase (trackKeyBase (entry.colourIndex));
        // A slot whose owner is still 0 has nothing to tick, so its key stays dark.
        row.key->setLit (entry.ownerUid != 0 && host.isTicked (entry.ownerUid));
        row.key->setWantsKeyboardFocus (true);
        row.strip->show (slot, entry, &host.pendingTrim (slot));
    }

    // Rows left over are cleared, as they may still show a track that has gone. Slot -1 makes a
    // key press do nothing, and without keyboard focus the empty row is skipped by Tab.
    for (int r = occupied; r < layout::trackRows; ++r)
    {
        auto& row = rows[static_cast<size_t> (r)];
        row.slot = -1;
        row.key->setImageBase ("trackkey_slate");
        row.key->setLit (false);
        row.key->setWantsKeyboardFocus (false);
        row.strip->show (-1, {}, nullptr);
    }
}

juce::String Panel::trackRowName (int row) const
{
    const int slot = rows[static_cast<size_t> (row)].slot;
    return slot < 0 ? juce::String ("Empty track row") : trackLabel (trackTable, slot);
}

void Panel::trackKeyPressed (int row)
{
    const int slot = rows[static_cast<size_t> (row)].slot;

    if (slot < 0)
        return;

    // The tick belongs to the owner's uid, not to the row or slot, so it stays with its track when
    // the rows shift.
    const auto owner = trackTable[static_cast<size_t> (slot)].ownerUid;

    if (owner != 0)
        host.setTicked (owner, ! host.isTicked (owner));
}

void Panel::refreshTapFace()
{
    tapName.setText (host.trackName());

    const int colour = host.colourIndex();
    // The small offset keeps the logarithm finite: a level of 0 gives -120 dB, and a level of 1
    // gives about 0 dB.
    tapMeter.setLevel (20.0f * std::log10 (host.meterLevel() + 1e-6f), trackColour (colour));
    colourKey.setImageBase (trackKeyBase (colour));
    colourKey.setLit (true);

    linkedLamp.setLevel (host.isLinked() ? 1.0f : 0.0f);

    const float trim = host.trimDb();
    // Values closer to zero than 0.05 dB are replaced by 0, so that -0.03 reads "0.0 dB" and not
    // "-0.0 dB".
    trimReadout.setText ((trim > 0.04f ? "+" : "") + juce::String (std::abs (trim) < 0.05f ? 0.0f : trim, 1) + " dB", palette::lcdInk);
}

void Panel::startNameEdit()
{
    nameEditor.setText (host.trackName(), juce::dontSendNotification);

    nameEditor.setVisible (true);
    // The editor has to be visible first, because a hidden component cannot take the keyboard
    // focus.
    nameEditor.grabKeyboardFocus();
    nameEditor.selectAll();
}

void Panel::commitNameEdit()
{
    // Hiding the focused editor makes it lose focus, which calls this method again through
    // onFocusLost. The check ends that second call, so the name is stored once per edit.
    if (! nameEditor.isVisible())
        return;

    nameEditor.setVisible (false);
    host.setTrackName (nameEditor.getText());
}

void Panel::cancelNameEdit()
{
    // With the editor already hidden, the commit that follows from the lost focus returns early
    // and the typed text is dropped.
    nameEditor.setVisible (false);
}

} // namespace tsl::ui

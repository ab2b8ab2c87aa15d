#include "ui/screen/Screen.h"

#include "ui/PanelImages.h"
#include "ui/Palette.h"
#include "ui/screen/AdviceSentences.h"
#include "ui/screen/ValueFormatting.h"

#include <cmath>

namespace tsl::ui
{
namespace
{
constexpr int kMaxListed = 16;
constexpr float kLowestHz = 20.0f;
constexpr float kOctaves = 10.0f;
// A press moved this far or less is a click, not a hand drag.
constexpr float kDragThresholdPixels = 5.0f;

const juce::String graphHelp ("Click a flag to solo its band. Drag across the graph to choose a band by hand. Double-click to clear.");
const juce::String pairsHelp ("Each cell is one pair of tracks, coloured by its worst clash. Click a cell to put that pair on the screen.");
const juce::String flaggedHelp ("The worst bands first. The percentage is how much of its playing time the covered track is covered. Click a row to solo that band.");
const juce::String heatHelp ("The worst grade in each band across everything ticked.");
} // namespace

Screen::Screen (ScreenHost& hostToUse)
    : host (hostToUse), snapshot (std::make_unique<tsl::AnalysisSnapshot>()), glassImage (loadPanelImage ("screen_glass"))
{
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

Screen::~Screen() = default;

void Screen::update (const TrackTable& newTracks)
{
    host.copySnapshot (*snapshot);

    listedCount = 0;
    for (size_t slot = 0; slot < tracks.size(); ++slot)
    {
        tracks[slot] = newTracks[slot];

        if (tracks[slot].occupied && listedCount < kMaxListed)
            listedSlots[static_cast<size_t> (listedCount++)] = static_cast<int> (slot);
    }

    dbRange = 48.0f + 24.0f * static_cast<float> (static_cast<int> (host.levelRangeChoice()));
    repaint();
}

//==============================================================================
float Screen::frequencyToX (float hz) const noexcept
{
    const float octaves = std::log2 (std::max (hz, 1.0f) / kLowestHz) / kOctaves;
    return area.graph.getX() + area.graph.getWidth() * juce::jlimit (0.0f, 1.0f, octaves);
}

float Screen::xToFrequency (float x) const noexcept
{
    const float t = juce::jlimit (0.0f, 1.0f, (x - area.graph.getX()) / area.graph.getWidth());
    return kLowestHz * std::exp2 (kOctaves * t);
}

float Screen::levelToY (float levelDb) const noexcept
{
    return area.graph.getY() + area.graph.getHeight() * juce::jlimit (0.0f, 1.0f, -levelDb / dbRange);
}

juce::Colour Screen::trackColour (int slot) const noexcept
{
    if (slot < 0)
        return palette::sage;

    return tsl::ui::trackColour (tracks[static_cast<size_t> (juce::jlimit (0, 31, slot))].colourIndex);
}

juce::String Screen::trackLabel (int slot) const
{
    return tsl::ui::trackLabel (tracks, slot);
}

uint64_t Screen::ownerOf (int slot) const noexcept
{
    return slot >= 0 && slot < static_cast<int> (tracks.size()) ? tracks[static_cast<size_t> (slot)].ownerUid : 0;
}

void Screen::resized()
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    area.status = { 14.0f, 6.0f, w - 28.0f, 18.0f };
    area.pairsPanel = { w - 238.0f, 32.0f, 226.0f, h - 42.0f };
    area.graph = { 46.0f, 36.0f, w - 300.0f, h - 120.0f };
    area.heatStrip = { 46.0f, h - 80.0f, w - 300.0f, 7.0f };
    area.hint = { 14.0f, h - 44.0f, w - 268.0f, 36.0f };
    area.matrix = { w - 238.0f, 48.0f, 150.0f, 150.0f };
    area.flagged = { w - 238.0f, 238.0f, 226.0f, h - 248.0f };
}

//==============================================================================
void Screen::selectFlagged (const tsl::FlaggedBand& flagged)
{
    bandSelected = true;
    bandByHand = false;
    selectedMasked = ownerOf (flagged.maskedSlot);
    selectedMasker = flagged.maskerSlot < 0 ? 0 : ownerOf (flagged.maskerSlot);
    selectedLowHz = flagged.lowHz;
    selectedHighHz = flagged.highHz;
    host.setAuditionSelection (flagged.lowHz, flagged.highHz, selectedMasked, selectedMasker);
    repaint();
}

void Screen::clearBand()
{
    selectedMasked = selectedMasker = 0;
    selectedLowHz = selectedHighHz = 0.0f;
    bandSelected = bandByHand = false;
    host.setAuditionSelection (0.0f, 0.0f, 0, 0);
    repaint();
}

bool Screen::worstPair (uint64_t& a, uint64_t& b) const
{
    float best = 0.0f;
    int bestI = -1, bestJ = -1;

    for (int i = 0; i < tsl::kSnapshotSlots; ++i)
        for (int j = i + 1; j < tsl::kSnapshotSlots; ++j)
        {
            if (! snapshot->slotPresent[static_cast<size_t> (i)] || ! snapshot->slotPresent[static_cast<size_t> (j)])
                continue;

            const float v = snapshot->pairWorst[static_cast<size_t> (i)][static_cast<size_t> (j)];

            if (v > best)
            {
                best = v;
                bestI = i;
                bestJ = j;
            }
        }

    if (bestI < 0 || ownerOf (bestI) == 0 || ownerOf (bestJ) == 0)
        return false;

    a = ownerOf (bestI);
    b = ownerOf (bestJ);
    return true;
}

juce::String Screen::bandText() const
{
    return bandSelected ? formatRange (selectedLowHz, selectedHighHz) : juce::String ("Full range");
}

//==============================================================================
bool Screen::matches (const tsl::FlaggedBand& flagged) const noexcept
{
    const bool sameMasked = ownerOf (flagged.maskedSlot) == selectedMasked;
    const bool sameMasker = flagged.maskerSlot < 0 ? selectedMasker == 0 : ownerOf (flagged.maskerSlot) == selectedMasker;
    const bool overlaps = selectedHighHz > flagged.lowHz && flagged.highHz > selectedLowHz;
    return sameMasked && sameMasker && overlaps;
}

int Screen::matchingFlagged() const
{
    if (! bandSelected || bandByHand)
        return -1;

    for (int i = 0; i < snapshot->flaggedCount; ++i)
        if (matches (snapshot->flagged[static_cast<size_t> (i)]))
            return i;

    return -1;
}

juce::String Screen::statusText() const
{
    if (snapshot->focusOn)
        return snapshot->focusSlot < 0 ? juce::String ("FOCUS    tick a track")
                                       : "FOCUS    " + trackLabel (snapshot->focusSlot) + " against everything else";

    if (snapshot->tickedCount <= 0)
        return "PAIRS    no tracks ticked";

    juce::String text ("PAIRS    ");
    for (int j = 0; j < snapshot->tickedCount; ++j)
        text << (j > 0 ? "  /  " : "") << trackLabel (snapshot->tickedSlots[static_cast<size_t> (j)]);

    return text;
}

std::pair<juce::String, juce::String> Screen::messageBox() const
{
    if (listedCount == 0)
        return { "No taps found",
                 "Put Tessaloom on each track you want to compare and leave it set to TAP. They appear in the track list on the right. "
                 "VST3 taps are only visible to a VST3 analyzer, and AU taps to an AU analyzer." };

    if (snapshot->tickedCount == 0)
        return { "Tick tracks to compare",
                 "Press the keys in the track list to put tracks on the screen, or press WORST to load the pair that clashes most." };

    return {};
}

std::pair<juce::String, bool> Screen::hintText() const
{
    if (! bandSelected)
        return { "Click a flag to solo its band, or drag across the graph to choose one. Hold AUDITION to hear only the ticked tracks.", false };

    if (bandByHand)
        return { "Band " + formatRange (selectedLowHz, selectedHighHz)
                     + " selected by hand. Hold AUDITION to hear the ticked tracks in it. Double-click to clear.",
                 false };

    if (const int i = matchingFlagged(); i >= 0)
        return { adviceSentence (tracks, snapshot->flagged[static_cast<size_t> (i)]), true };

    return { "The selected band is no longer flagged. Double-click the graph to clear it.", false };
}

juce::String Screen::flaggedEmptyText() const
{
    return snapshot->tickedCount > 1 || snapshot->focusOn ? "Nothing flagged at this sensitivity."
                                                          : "Tick two tracks to compare them.";
}

juce::String Screen::matrixEmptyText()
{
    return "Every pair of tracks appears here once two taps are running.";
}

juce::String Screen::badgeText() const
{
    if (! host.isAuditionHeld())
        return {};

    if (bandSelected && host.auditionBandChoice() > 0.5f)
        return "AUDITION   " + formatRange (selectedLowHz, selectedHighHz);

    return "AUDITION   full range";
}

//==============================================================================
void Screen::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    dragging = false;
    dragStartX = dragCurrentX = p.x;

    for (int i = 0; i < std::min (snapshot->flaggedCount, tsl::kMaxFlaggedBands); ++i)
        if (rowRects[static_cast<size_t> (i)].contains (p) || (i < tagCount && tagRects[static_cast<size_t> (i)].contains (p)))
        {
            selectFlagged (snapshot->flagged[static_cast<size_t> (i)]);
            dragStartX = -1.0f;
            return;
        }

    for (int r = 0; r < matrixSize; ++r)
        for (int c = 0; c < matrixSize; ++c)
        {
            if (c == r || ! cellRects[static_cast<size_t> (r)][static_cast<size_t> (c)].contains (p))
                continue;

            const int s = listedSlots[static_cast<size_t> (std::min (r, c))];
            const int t = listedSlots[static_cast<size_t> (std::max (r, c))];

            for (const auto& track : tracks)
                if (track.ownerUid != 0)
                    host.setTicked (track.ownerUid, false);

            host.setTicked (ownerOf (s), true);
            host.setTicked (ownerOf (t), true);
            clearBand();
            dragStartX = -1.0f;
            return;
        }
}

void Screen::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStartX < 0.0f || ! area.graph.contains (dragStartX, area.graph.getCentreY()))
        return;

    dragCurrentX = juce::jlimit (area.graph.getX(), area.graph.getRight(), e.position.x);

    if (std::abs (dragCurrentX - dragStartX) > kDragThresholdPixels)
        dragging = true;

    hoverPos = e.position;
    repaint();
}

void Screen::mouseUp (const juce::MouseEvent& e)
{
    if (dragStartX < 0.0f)
        return;

    if (dragging)
    {
        dragging = false;
        bandSelected = bandByHand = true;
        selectedMasked = selectedMasker = 0;
        selectedLowHz = xToFrequency (std::min (dragCurrentX, dragStartX));
        selectedHighHz = xToFrequency (std::max (dragCurrentX, dragStartX));
        host.setAuditionSelection (selectedLowHz, selectedHighHz, 0, 0);
        repaint();
        return;
    }

    if (area.graph.contains (e.position))
    {
        const float f = xToFrequency (e.position.x);

        for (int i = 0; i < snapshot->flaggedCount; ++i)
        {
            const auto& flagged = snapshot->flagged[static_cast<size_t> (i)];

            if (flagged.lowHz <= f && f <= flagged.highHz)
            {
                selectFlagged (flagged);
                return;
            }
        }
    }

    repaint();
}

void Screen::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (area.graph.contains (e.position))
        clearBand();
}

void Screen::mouseMove (const juce::MouseEvent& e)
{
    hoverPos = e.position;

    if (! onHelp)
        return;

    const auto p = e.position;
    const auto heat = area.heatStrip.withY (area.heatStrip.getY() - 4.0f).withHeight (area.heatStrip.getHeight() + 8.0f);

    if (area.graph.contains (p))
        onHelp ("GRAPH", graphHelp);
    else if (area.matrix.contains (p))
        onHelp ("PAIRS", pairsHelp);
    else if (area.flagged.contains (p))
        onHelp ("FLAGGED", flaggedHelp);
    else if (heat.contains (p))
        onHelp ("HEAT STRIP", heatHelp);
    else if (onLeave)
        onLeave();
}

void Screen::mouseExit (const juce::MouseEvent&)
{
    hoverPos = { -1.0f, -1.0f };

    if (onLeave)
        onLeave();
}

} // namespace tsl::ui

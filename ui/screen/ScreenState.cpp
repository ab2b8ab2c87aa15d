/*
 * Holds what one drawing of the screen shows, decides whether new host data would draw a different
 * picture, and turns the state into positions, colours and texts. read() takes the host's data
 * into the state and reports whether the picture changes; drawsSameFrameAs() applies the same idea
 * to two whole states. setSize() lays out the areas that the position functions measure from, so
 * it comes before them. A selection is kept as track owners and a frequency band, and is looked up
 * again in the current snapshot when the hint is written. Copies share the snapshot and the song
 * map by pointer, which keeps copying a state cheap.
 */
#include "ui/screen/ScreenState.h"

#include "plugin/AnalysisSettings.h"
#include "plugin/LinkGroup.h"
#include "ui/Palette.h"
#include "ui/screen/AdviceSentences.h"
#include "ui/screen/FrequencyAxis.h"
#include "ui/screen/SongPainter.h"
#include "ui/screen/ValueFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace tsl::ui
{
namespace
{

static_assert (std::is_trivially_copyable_v<tsl::AnalysisSnapshot>, "snapshots are compared byte for byte");
// A field added behind the load changes this sum and stops the build, a reminder that
// drawsSameAnalysis compares that tail by hand. Fields ahead of the load need no such care,
// because the byte comparison takes them in.
static_assert (offsetof (tsl::AnalysisSnapshot, cpuLoad) + 6 * sizeof (float) == sizeof (tsl::AnalysisSnapshot),
               "the load and the five fields after it are the snapshot's last, compared one by one");

/** What the screen draws of a track: the meter and trim are shown elsewhere. */
bool drawsSameTrack (const TrackInfo& a, const TrackInfo& b)
{
    return a.occupied == b.occupied && a.ownerUid == b.ownerUid && a.colourIndex == b.colourIndex && a.name == b.name;
}

/** The settings the readout prints. */
bool printsSameSettings (const tsl::EngineSettings& a, const tsl::EngineSettings& b)
{
    // Settings without readout texts are passed over, so changing one of them does not by itself
    // count as a new picture.
    for (const auto& setting : kAnalysisSettings)
        if (setting.readoutTexts != nullptr && plainValue (setting, a) != plainValue (setting, b))
            return false;

    return true;
}
} // namespace

// Both pointers start on empty objects and read() never stores a null one, so the rest of the
// class follows them without checking.
ScreenState::ScreenState() : snapshot (std::make_shared<const tsl::AnalysisSnapshot>()), song (std::make_shared<const tsl::SongMap>()) {}

ScreenState::ScreenState (const ScreenState& other)
{
    *this = other;
}

ScreenState& ScreenState::operator= (const ScreenState& other)
{
    if (this == &other)
        return *this;

    // Members are copied by hand, so a new one that affects the drawing has to be added here and,
    // unless it only moves the overlay, in drawsSameFrameAs. The buffer that read() fills is left
    // out: each state keeps its own.
    snapshot = other.snapshot;
    tracks = other.tracks;
    listedSlots = other.listedSlots;
    listedCount = other.listedCount;
    linkGroup = other.linkGroup;
    groupLastListed = other.groupLastListed;
    ticked = other.ticked;
    dbRange = other.dbRange;
    auditionHeld = other.auditionHeld;
    auditionBandOnly = other.auditionBandOnly;
    stillPicture = other.stillPicture;
    settings = other.settings;
    songView = other.songView;
    song = other.song;
    playHeadSeconds = other.playHeadSeconds;
    width = other.width;
    height = other.height;
    area = other.area;
    bandSelected = other.bandSelected;
    bandByHand = other.bandByHand;
    selectedMasked = other.selectedMasked;
    selectedMasker = other.selectedMasker;
    selectedLowHz = other.selectedLowHz;
    selectedHighHz = other.selectedHighHz;
    dragging = other.dragging;
    dragStartX = other.dragStartX;
    dragCurrentX = other.dragCurrentX;
    hoverPos = other.hoverPos;
    return *this;
}

bool ScreenState::read (const ScreenHost& host, const TrackTable& newTracks)
{
    // The publication is copied once; it replaces the one shown only when it draws differently.
    if (incoming == nullptr)
        incoming = std::make_unique<tsl::AnalysisSnapshot>();

    // With a shown load of 0.04 the margin is 0.01: a measured 0.049 is put back to 0.04, while
    // 0.051 gets through. The margin is taken from the load shown, not the last one measured, so a
    // slow drift still shows once it has added up.
    host.copySnapshot (*incoming);

    // The printed load moves only when the measured one has moved by a quarter of it, or by half
    // a point where that is more: a figure that wanders from one half-second to the next would
    // otherwise draw a frame each time, all day on a stopped song.
    if (std::abs (incoming->cpuLoad - snapshot->cpuLoad) <= std::max (0.005f, 0.25f * snapshot->cpuLoad))
        incoming->cpuLoad = snapshot->cpuLoad;

    // Compared only after the load has been held back, or its small movements would count as a
    // change.
    bool changed = ! drawsSameAnalysis (*incoming, *snapshot);

    // The move leaves the buffer null, so the next read allocates a new one; without a change the
    // buffer stays and is filled again. The old snapshot is replaced, not overwritten, because
    // copies of this state may still be drawing from it.
    if (changed)
        snapshot = std::move (incoming);

    int newListedCount = 0;
    std::array<int, kMaxListed> newListedSlots {};

    for (size_t slot = 0; slot < tracks.size(); ++slot)
    {
        // The comparison has to come before the line that overwrites the old entry. The entry is
        // stored even when it draws the same, so the fields left out of the comparison stay
        // current too.
        changed = changed || ! drawsSameTrack (tracks[slot], newTracks[slot]);
        tracks[slot] = newTracks[slot];

        // Listed slots come in ascending order and stop at kMaxListed; the unused entries stay
        // zero, so whole arrays can be compared.
        if (tracks[slot].occupied && newListedCount < kMaxListed)
            newListedSlots[static_cast<size_t> (newListedCount++)] = static_cast<int> (slot);
    }

    std::array<bool, tsl::kSnapshotSlots> newTicked {};

    // Ticks belong to owners, not slots, so this needs the track table just updated above. A slot
    // without an owner is never ticked.
    for (size_t slot = 0; slot < newTicked.size(); ++slot)
        newTicked[slot] = tracks[slot].ownerUid != 0 && host.isTicked (tracks[slot].ownerUid);

    // Choices 0, 1 and 2 give ranges of 48, 72 and 96 dB.
    const auto newRange = 48.0f + 24.0f * static_cast<float> (static_cast<int> (host.levelRangeChoice()));
    const auto newHeld = host.isAuditionHeld();
    const auto newBandOnly = host.auditionBandChoice() > 0.5f;
    const auto newSettings = host.engineSettings();
    const auto newGroup = host.linkGroup();
    // Remembers the group in which a tap was last listed, and holds it while the list is empty.
    // messageBox uses it to tell taps that have gone from taps that were never there.
    const auto newGroupLastListed = newListedCount > 0 ? newGroup : groupLastListed;

    // The new values wait in locals until here because the members still hold what was last shown.
    changed = changed || newGroup != linkGroup || newGroupLastListed != groupLastListed || newListedCount != listedCount || newTicked != ticked || newRange != dbRange || newHeld != auditionHeld
              || newBandOnly != auditionBandOnly || ! printsSameSettings (newSettings, settings);

    // The song shows only in the SONG view: elsewhere a new map or a moving play head draws nothing new.
    auto newSong = host.songMap();
    // A host without a map leaves the last one in place.
    if (newSong == nullptr)
        newSong = song;
    const auto head = host.playHeadSeconds();
    // Rounded to tenths of a second, so 12.31 and 12.34 both become 12.3 and draw no new frame.
    // Every negative position becomes -1, so unknown positions compare equal.
    const auto newHead = head >= 0.0 ? std::round (head * 10.0) / 10.0 : -1.0;
    changed = changed || (songView && (newSong != song || newHead != playHeadSeconds));
    // Stored in either view, so that switching to SONG starts from the latest map and position.
    song = std::move (newSong);
    playHeadSeconds = newHead;

    listedCount = newListedCount;
    linkGroup = newGroup;
    groupLastListed = newGroupLastListed;
    listedSlots = newListedSlots;
    ticked = newTicked;
    dbRange = newRange;
    auditionHeld = newHeld;
    auditionBandOnly = newBandOnly;
    settings = newSettings;
    return changed;
}

bool ScreenState::drawsSameAnalysis (const tsl::AnalysisSnapshot& a, const tsl::AnalysisSnapshot& b) const
{
    // A publication's number and its raw load are not drawn as such: the load is, as printed.
    return std::memcmp (&a, &b, offsetof (tsl::AnalysisSnapshot, cpuLoad)) == 0 && a.binHz == b.binHz && a.sampleRate == b.sampleRate
        && a.fftSize == b.fftSize && a.hopSize == b.hopSize && (stillPicture || loadText (a) == loadText (b));
}

bool ScreenState::drawsSameFrameAs (const ScreenState& other) const
{
    // The hover position and the two ends of a drag are not compared, as they belong to the
    // overlay that follows the mouse. The areas are not compared either: they follow from the
    // width and height.
    if (stillPicture != other.stillPicture || ! drawsSameAnalysis (*snapshot, *other.snapshot))
        return false;

    for (size_t slot = 0; slot < tracks.size(); ++slot)
        if (! drawsSameTrack (tracks[slot], other.tracks[slot]))
            return false;

    // Song maps are compared by pointer, so a map built anew counts as different even with equal
    // contents.
    return listedCount == other.listedCount && linkGroup == other.linkGroup && groupLastListed == other.groupLastListed
        && listedSlots == other.listedSlots && ticked == other.ticked && dbRange == other.dbRange
        && auditionHeld == other.auditionHeld && auditionBandOnly == other.auditionBandOnly && printsSameSettings (settings, other.settings)
        && width == other.width && height == other.height && bandSelected == other.bandSelected && bandByHand == other.bandByHand
        && selectedMasked == other.selectedMasked && selectedMasker == other.selectedMasker && selectedLowHz == other.selectedLowHz
        && selectedHighHz == other.selectedHighHz && dragging == other.dragging && songView == other.songView
        && (! songView || (song == other.song && playHeadSeconds == other.playHeadSeconds));
}

void ScreenState::setSize (int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    const auto screenWidth = static_cast<float> (width), screenHeight = static_cast<float> (height);
    // All areas are in points and hang on the right and bottom edges. At 1000 by 600 the graph
    // spans x 46 to 746 and y 36 to 516, the heat strip starts at y 520, and the pairs panel at x
    // 762.
    area.status = { 14.0f, 6.0f, screenWidth - 28.0f, 18.0f };
    area.pairsPanel = { screenWidth - 238.0f, 32.0f, 226.0f, screenHeight - 42.0f };
    area.graph = { 46.0f, 36.0f, screenWidth - 300.0f, screenHeight - 120.0f };
    area.heatStrip = { 46.0f, screenHeight - 80.0f, screenWidth - 300.0f, 7.0f };
    area.hint = { 14.0f, screenHeight - 44.0f, screenWidth - 268.0f, 36.0f };
    area.matrix = { screenWidth - 238.0f, 48.0f, 150.0f, 150.0f };
    area.flagged = { screenWidth - 238.0f, 238.0f, 226.0f, screenHeight - 248.0f };

    // The SONG view: a lane for each FLAGGED row under the bands over time, captions at the left.
    area.songLaneStep = 14.0f;
    // Counted up from the bottom for the largest number of lanes, so the lanes stay put however
    // many bands are flagged. The last step ends 8 points above the hint.
    const auto lanesTop = screenHeight - 52.0f - static_cast<float> (tsl::kMaxFlaggedBands) * area.songLaneStep;
    // Ends at the graph's right edge and 22 points above the lanes; on a small screen the size
    // stops at zero instead of going negative.
    area.songGrid = { 120.0f, 36.0f, std::max (area.graph.getRight() - 120.0f, 0.0f), std::max (lanesTop - 22.0f - 36.0f, 0.0f) };
    area.songLane = { 120.0f, lanesTop, area.songGrid.getWidth(), 11.0f };
    area.songCaption = { 14.0f, lanesTop - 1.0f, 100.0f, 13.0f };
}

juce::Rectangle<float> ScreenState::songLaneArea (int i) const noexcept
{
    // Lanes are 11 points high in steps of 14, which leaves 3 points between them.
    return area.songLane.translated (0.0f, area.songLaneStep * static_cast<float> (i));
}

double ScreenState::songSecondsShown() const noexcept
{
    return SongPainter::shownSeconds (*song, playHeadSeconds);
}

std::vector<std::pair<double, double>> ScreenState::songSpansOf (const tsl::FlaggedBand& flagged) const
{
    // The song map is asked by owner, since a slot number only means something against the current
    // track table. A negative masker slot becomes owner 0, as it does in selectFlagged and
    // matches.
    const tsl::SongClash clash { ownerOf (flagged.maskedSlot), flagged.maskerSlot < 0 ? 0 : ownerOf (flagged.maskerSlot),
                                 static_cast<int16_t> (flagged.firstBand), static_cast<int16_t> (flagged.lastBand), 0 };
    return song->spansOf (clash, song->endSeconds());
}

juce::String ScreenState::songSpansText (const tsl::FlaggedBand& flagged) const
{
    if (song->empty())
        return "not heard in the song yet";

    // A clash can be flagged and still have no spans of its own in the map; it then gets a text
    // instead of an empty list of times.
    const auto spans = songSpansOf (flagged);
    return spans.empty() ? juce::String ("adds up over the song") : formatSongSpans (spans);
}

//==============================================================================
void ScreenState::selectBand (float lowHz, float highHz, uint64_t masked, uint64_t masker)
{
    bandSelected = true;
    bandByHand = false;
    selectedMasked = masked;
    selectedMasker = masker;
    selectedLowHz = lowHz;
    selectedHighHz = highHz;
}

void ScreenState::selectFlagged (const tsl::FlaggedBand& flagged)
{
    // Keeps owners, not slots, so the selection stays with its tracks if they move to other slots.
    selectBand (flagged.lowHz, flagged.highHz, ownerOf (flagged.maskedSlot), flagged.maskerSlot < 0 ? 0 : ownerOf (flagged.maskerSlot));
}

void ScreenState::selectByHand (float lowHz, float highHz)
{
    // A band chosen by hand belongs to no pair, so both owners are zero and matchingFlagged leaves
    // it alone.
    bandSelected = bandByHand = true;
    selectedMasked = selectedMasker = 0;
    selectedLowHz = lowHz;
    selectedHighHz = highHz;
}

void ScreenState::clearBand()
{
    // Everything goes back to zero, not just the flags, so that two states without a selection
    // compare equal.
    selectedMasked = selectedMasker = 0;
    selectedLowHz = selectedHighHz = 0.0f;
    bandSelected = bandByHand = false;
}

//==============================================================================
float ScreenState::frequencyToX (float hz) const noexcept
{
    return area.graph.getX() + area.graph.getWidth() * frequencyAxis::fractionOf (hz);
}

float ScreenState::xToFrequency (float x) const noexcept
{
    // The inverse of frequencyToX. It divides by the graph's width, so the layout must be set
    // first.
    return frequencyAxis::frequencyAt ((x - area.graph.getX()) / area.graph.getWidth());
}

float ScreenState::levelToY (float levelDb) const noexcept
{
    // 0 dB lies at the top and the end of the range at the bottom: with a range of 72, a level of
    // -18 dB sits a quarter of the way down. Levels outside the range stick to the nearest edge.
    return area.graph.getY() + area.graph.getHeight() * juce::jlimit (0.0f, 1.0f, -levelDb / dbRange);
}

int ScreenState::gradeOf (float coverage) const noexcept
{
    const auto& thresholds = snapshot->gradeThreshold;
    // Tested from the highest threshold down, so the first hit is the highest grade reached; a
    // coverage equal to a threshold already has its grade. 0 means below all three.
    return coverage >= thresholds[2] ? 3 : coverage >= thresholds[1] ? 2 : coverage >= thresholds[0] ? 1 : 0;
}

juce::Colour ScreenState::gradeColour (int grade) noexcept
{
    // Grades 0 and 1 share green, so the colour alone does not tell them apart.
    return grade >= 3 ? palette::signalRed : grade == 2 ? palette::amber : palette::signalGreen;
}

juce::Colour ScreenState::trackColour (int slot) const noexcept
{
    if (slot < 0)
        return palette::sage;

    return tsl::ui::trackColour (tracks[static_cast<size_t> (juce::jlimit (0, 31, slot))].colourIndex);
}

juce::String ScreenState::trackLabel (int slot) const
{
    return tsl::ui::trackLabel (tracks, slot);
}

uint64_t ScreenState::ownerOf (int slot) const noexcept
{
    // Any slot outside the table, including the -1 of a missing one, gives 0, which the callers
    // read as no owner.
    return slot >= 0 && slot < static_cast<int> (tracks.size()) ? tracks[static_cast<size_t> (slot)].ownerUid : 0;
}

bool ScreenState::isSlotTicked (int slot) const noexcept
{
    return slot >= 0 && slot < static_cast<int> (ticked.size()) && ticked[static_cast<size_t> (slot)];
}

bool ScreenState::matches (const tsl::FlaggedBand& flagged) const noexcept
{
    // The band need only overlap, since its edges can shift from one snapshot to the next. A
    // selection of 200 to 400 Hz still matches a flag at 350 to 500 Hz, but not one at 400 to 500
    // Hz, where the ends merely touch.
    const bool sameMasked = ownerOf (flagged.maskedSlot) == selectedMasked;
    const bool sameMasker = flagged.maskerSlot < 0 ? selectedMasker == 0 : ownerOf (flagged.maskerSlot) == selectedMasker;
    const bool overlaps = selectedHighHz > flagged.lowHz && flagged.highHz > selectedLowHz;
    return sameMasked && sameMasker && overlaps;
}

int ScreenState::matchingFlagged() const
{
    if (! bandSelected || bandByHand)
        return -1;

    // If several flagged bands match, the first in the snapshot's order wins.
    for (int i = 0; i < snapshot->flaggedCount; ++i)
        if (matches (snapshot->flagged[static_cast<size_t> (i)]))
            return i;

    return -1;
}

bool ScreenState::worstPair (uint64_t& a, uint64_t& b) const
{
    float best = 0.0f;
    int bestI = -1, bestJ = -1;

    // Only j above i is visited, so each pair is looked at once and a track never meets itself.
    for (int i = 0; i < tsl::kSnapshotSlots; ++i)
        for (int j = i + 1; j < tsl::kSnapshotSlots; ++j)
        {
            if (! snapshot->slotPresent[static_cast<size_t> (i)] || ! snapshot->slotPresent[static_cast<size_t> (j)])
                continue;

            const float worst = snapshot->pairWorst[static_cast<size_t> (i)][static_cast<size_t> (j)];

            // A strict comparison starting from zero: of equal pairs the first stays, and a pair
            // with no clash at all is never chosen.
            if (worst > best)
            {
                best = worst;
                bestI = i;
                bestJ = j;
            }
        }

    // The snapshot and the track table are separate copies, so a slot present in one may have no
    // owner in the other. The outputs are then left untouched, and the next worst pair is not
    // tried.
    if (bestI < 0 || ownerOf (bestI) == 0 || ownerOf (bestJ) == 0)
        return false;

    a = ownerOf (bestI);
    b = ownerOf (bestJ);
    return true;
}

//==============================================================================
int ScreenState::flaggedRowsShown() const noexcept
{
    // 16 points go to the heading and 28 to each row, and a row that does not fit whole is
    // dropped: a height of 252 gives 236 / 28 = 8.4, so 8 rows. The lower bound catches an area
    // shorter than its heading.
    return std::clamp (static_cast<int> ((area.flagged.getHeight() - 16.0f) / 28.0f), 0, std::min (snapshot->flaggedCount, tsl::kMaxFlaggedBands));
}

juce::Rectangle<float> ScreenState::flaggedRowArea (int i) const noexcept
{
    // The 16 and 28 must agree with flaggedRowsShown. Rows are 26 high, leaving a gap of 2.
    return { area.flagged.getX(), area.flagged.getY() + 16.0f + 28.0f * static_cast<float> (i), area.flagged.getWidth(), 26.0f };
}

juce::Rectangle<float> ScreenState::matrixCellArea (int row, int column) const noexcept
{
    const auto& matrix = area.matrix;
    // The first 13 points on the left and top are kept free of cells. Of the 150 points 137
    // remain: ten tracks get cells of 13.7, while four would get 34.25 and are held at 26.
    // Counting at least one track avoids dividing by zero when none is listed.
    const float cellSize = std::min ((matrix.getWidth() - 13.0f) / static_cast<float> (std::max (listedCount, 1)), 26.0f);
    return { matrix.getX() + 13.0f + static_cast<float> (column) * cellSize, matrix.getY() + 13.0f + static_cast<float> (row) * cellSize, cellSize, cellSize };
}

juce::String ScreenState::loadText() const
{
    return stillPicture ? juce::String() : loadText (*snapshot);
}

juce::String ScreenState::loadText (const tsl::AnalysisSnapshot& analysis)
{
    // The load is a fraction, so 0.123 prints as 12.3%. It takes the snapshot as an argument so
    // that drawsSameAnalysis can compare two loads as printed.
    return "load " + formatOneDecimal (analysis.cpuLoad * 100.0f) + "%";
}

juce::String ScreenState::statusText() const
{
    // Focus is tested first, so it decides the line even when tracks are ticked.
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

std::pair<juce::String, juce::String> ScreenState::messageBox() const
{
    // Group 0, and any number outside the table of names, falls through to the general text
    // further down.
    if (listedCount == 0 && linkGroup > 0 && linkGroup < kNumLinkGroups)
    {
        const juce::String group (kLinkGroupNames[static_cast<size_t> (linkGroup)]);

        if (groupLastListed == linkGroup)
            return { "No taps found",
                     "The taps in group " + group + " have gone: the host that ran them has closed or stopped, or they were set to another "
                     "letter. They appear again as soon as a tap with LINK at " + group + " plays." };

        return { "No taps found",
                 "LINK is at " + group + ", and no tap is set to " + group + ". Set LINK to " + group
                     + " on every tap you want to compare, or set this analyzer's LINK to the letter its taps use. "
                       "A tap at HOST is seen only by an analyzer at HOST in the same host process and plug-in format." };
    }

    if (listedCount == 0)
        return { "No taps found",
                 "Put Tessaloom on each track you want to compare and leave it set to TAP. They appear in the track list on the right. "
                 "With LINK at HOST, only taps in this host process and plug-in format are seen. If your host runs plug-ins bridged, "
                 "sandboxed or in processes of their own, or you mix VST3 and LV2, set LINK to the same letter on the analyzer and every tap." };

    // Comes after the tests for an empty list, as there must be tracks before any can be ticked.
    // The count is the snapshot's, so the box goes away once the analysis has taken up the ticks.
    if (snapshot->tickedCount == 0)
        return { "Tick tracks to compare",
                 "Press the keys in the track list to put tracks on the screen, or press WORST to load the pair that clashes most." };

    // Two empty strings mean that no box is needed.
    return {};
}

std::pair<juce::String, bool> ScreenState::hintText() const
{
    // The first case that applies wins, so the SONG view hides any hint about a selected band. The
    // second value is true only for an advice sentence.
    if (songView)
        return { song->empty() ? juce::String ("SONG: play the song in the host, and each flagged clash lights its lane where it happens.")
                               : "SONG: where in the song each flagged clash happens, as last played, in a " + formatOneDecimal (static_cast<float> (song->windowSeconds))
                                     + " s moving window. Press SONG again for the moment.",
                 false };

    if (! bandSelected && stillPicture)
        return { {}, false };

    if (! bandSelected)
        return { "Click a flag to solo its band, or drag across the graph to choose one. Hold AUDITION to hear only the ticked tracks.", false };

    if (bandByHand)
        return { "Band " + formatRange (selectedLowHz, selectedHighHz)
                     + " selected by hand. Hold AUDITION to hear the ticked tracks in it. Double-click to clear.",
                 false };

    // The advice is written from the flagged band as it is now, whose edges may differ from those
    // selected.
    if (const int i = matchingFlagged(); i >= 0)
        return { adviceSentence (tracks, snapshot->flagged[static_cast<size_t> (i)]), true };

    return { "The selected band is no longer flagged. Double-click the graph to clear it.", false };
}

juce::String ScreenState::flaggedEmptyText() const
{
    // Focus compares one track with everything else, so it needs no second tick before the list
    // can be called empty.
    return snapshot->tickedCount > 1 || snapshot->focusOn ? "Nothing flagged at this sensitivity."
                                                          : "Tick two tracks to compare them.";
}

juce::String ScreenState::matrixEmptyText()
{
    return "Every pair of tracks appears here once two taps are running.";
}

juce::String ScreenState::badgeText() const
{
    if (! auditionHeld)
        return {};

    // Band-only listening without a selected band has nothing to limit it to, so the badge reads
    // full range.
    if (bandSelected && auditionBandOnly)
        return "AUDITION   " + formatRange (selectedLowHz, selectedHighHz);

    return "AUDITION   full range";
}

juce::String ScreenState::bandText() const
{
    return bandSelected ? formatRange (selectedLowHz, selectedHighHz) : juce::String ("Full range");
}

} // namespace tsl::ui

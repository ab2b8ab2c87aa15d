/*
 * Keeps an instance's role, its registry slot and the name and colour shown there in step. The
 * timer drives most of it: it gives up a slot that has another owner, syncs the role, then applies
 * the host's name and colour, which updateTrackProperties leaves behind as values with pending
 * flags. infoLock guards the role and the track name, hostNameLock just the host's name on its way
 * to the timer. The ticked list and the audition selection are groups of atomics written under
 * sequence locks, so a reader gets a whole group or learns that it did not.
 */
#include "plugin/JuceCompat.h"
#include "plugin/TessaloomProcessor.h"
#include "plugin/TrackColours.h"

#include <cmath>

namespace
{
juce::String defaultTapName (int index)
{
    // Numbers start at 1 for the user. Without a slot the index is -1, which jmax lifts to 0,
    // giving "Tap 1".
    return "Tap " + juce::String (juce::jmax (index, 0) + 1);
}
} // namespace

// Acts on a change between the role parameter and registeredRole, the role last carried out: 0 for
// a tap, 1 for an analyzer. timerCallback sets -1, which equals neither, to make a tap claim a
// slot again.
void TessaloomProcessor::syncRole()
{
    const std::lock_guard<std::mutex> guard (infoLock);
    syncLinkLocked();
    const auto analyzer = isOn (live.role) ? 1 : 0;

    if (analyzer != registeredRole)
    {
        if (analyzer == 0)
        {
            stopAnalysisThread();
            auditionHeld.store (false);

            // claim takes the id by reference and draws a new one when it is zero or already in
            // use, so the result has to be stored back.
            auto id = uid.load();
            const auto index = getRegistry().claim (id);
            uid.store (id);

            if (index >= 0)
            {
                // The default name and colour come from the slot number, so they can be chosen
                // only after the claim. A name or colour set earlier is kept.
                if (trackName.isEmpty())
                    trackName = defaultTapName (index);

                if (colourIndex.load() < 0)
                    colourIndex.store (index % kNumColours);

                // claim leaves the former owner's name and colour in the slot; this overwrites
                // both.
                publishIdentity (index);
            }

            // The index is -1 when no slot was free. Code that uses it tests for that and leaves
            // the registry alone.
            slotIndex.store (index);
            registeredRole = 0;
            return;
        }

        // The exchange withdraws the index before the slot is freed, so code that loads it
        // afterwards finds no slot. The uid lets release leave a slot alone that has passed to
        // another owner.
        getRegistry().release (slotIndex.exchange (-1), uid.load());
        registeredRole = 1;

        // Made here, never on the audio thread, and only by an instance that
        // analyses: a tap carries no engine or snapshot. Kept once made.
        if (engine == nullptr)
        {
            engine = std::make_unique<tsl::AnalysisEngine>();
            engine->measuresPlans = true;
            songRecorder = std::make_unique<tsl::SongRecorder>();
            pendingSongStep = std::make_unique<tsl::SongStep>();
        }

        if (snapshots[0] == nullptr)
        {
            // Allocated before the lock is taken, so resultLock is held just while the pointers
            // move.
            auto published = std::make_unique<tsl::AnalysisSnapshot>(), filled = std::make_unique<tsl::AnalysisSnapshot>();
            const juce::ScopedLock lock (resultLock);
            snapshots[0] = std::move (published);
            snapshots[1] = std::move (filled);
            publishedSnapshot = 0;
        }
    }
    else if (registeredRole != 1)
    {
        return;
    }

    // An analyzer gets here on every sync, not just on a role change, so its thread also starts
    // when `prepared` turns true after the role was set.
    if (prepared.load() && ! isThreadRunning())
        startThread (juce::Thread::Priority::normal);
}

void TessaloomProcessor::publishIdentity (int index)
{
    getRegistry().setName (index, trackName);
    getRegistry().slot (index).colourIndex.store (colourIndex.load(), std::memory_order_relaxed);
}

void TessaloomProcessor::timerCallback()
{
    {
        // A slot another process took over (it found this tap quiet, and its process unknown to
        // it: a sandboxed host's, say) is no longer written; the tap claims one anew.
        const std::lock_guard<std::mutex> guard (infoLock);

        if (const auto index = slotIndex.load(); index >= 0 && getRegistry().slot (index).ownerUid.load() != uid.load())
        {
            slotIndex.store (-1);

            // Makes syncRole below see a changed role and go through its claim branch again.
            if (registeredRole == 0)
                registeredRole = -1;
        }
    }

    // The scope above has let go of infoLock by now. syncRole takes it itself, and a std::mutex
    // must not be locked twice by one thread.
    syncRole();
    letGoOfRetiredRegistries();

    // In a group, a crashed host's slots are freed by whoever looks, and an analyzer maps
    // the slots it may play from before its audio thread reads them.
    if (auto& shared = getRegistry(); shared.isShared())
    {
        shared.collectAbandoned();

        if (isOn (live.role))
            shared.touchClaimedSlotsForReading();
    }

    // The flag is cleared before the name is read, so a name arriving in between sets it again and
    // is handled on the next tick. The name is copied out first so that hostNameLock and infoLock
    // are not held together.
    if (hostNamePending.exchange (false))
    {
        juce::String name;
        {
            const std::lock_guard<std::mutex> guard (hostNameLock);
            name = hostTrackName;
        }

        // A name the user typed wins over the host's.
        const std::lock_guard<std::mutex> guard (infoLock);

        if (! nameCustom)
            renameLocked (name, false);
    }

    // A colour the user picked wins over the host's, as a typed name does.
    if (hostColourPending.exchange (false) && ! colourPicked.load())
        storeColour (nearestTrackColour (hostColour.load()));

    const auto index = slotIndex.load();

    if (index >= 0)
    {
        // The exchange takes the request and leaves NaN, the mark for none, so one request is
        // applied once.
        const auto requested = getRegistry().slot (index).pendingTrim.exchange (std::numeric_limits<float>::quiet_NaN());

        if (! std::isnan (requested))
            setParamPlain (ParamIds::trim, juce::jlimit (kTrimMinDb, kTrimMaxDb, requested));
    }
}

void TessaloomProcessor::updateTrackProperties (const TrackProperties& properties)
{
    if (const auto colour = juce_compat::trackColour (properties))
    {
        // Keeps red, green and blue without alpha: 0xff3366cc becomes 0x3366cc. The flag is raised
        // after the value, so whoever sees it finds this colour or a newer one.
        hostColour.store (colour->getARGB() & 0xffffffu);
        hostColourPending.store (true);
    }

    const auto name = juce_compat::trackName (properties);

    if (name.isEmpty())
        return;

    {
        const std::lock_guard<std::mutex> guard (hostNameLock);
        hostTrackName = name;
    }

    hostNamePending.store (true);
}

void TessaloomProcessor::setTrackName (const juce::String& name, bool custom)
{
    const std::lock_guard<std::mutex> guard (infoLock);
    renameLocked (name, custom);
}

juce::String TessaloomProcessor::getTrackName() const
{
    const std::lock_guard<std::mutex> guard (infoLock);
    return trackName;
}

bool TessaloomProcessor::isNameCustom() const
{
    const std::lock_guard<std::mutex> guard (infoLock);
    return nameCustom;
}

// The caller holds infoLock. A name that comes out empty falls back to the default and does not
// count as custom, which lets the host's name apply again.
void TessaloomProcessor::renameLocked (const juce::String& name, bool custom)
{
    // One line of printable text: a control character (a newline, a tab) is a space. Leading
    // blanks are skipped and only the characters kept are copied, so that a name of any length
    // (a damaged saved state's, say) costs one scan under the lock.
    const auto isControl = [] (juce::juce_wchar c) { return c < 0x20 || c == 0x7f; };
    auto p = name.getCharPointer();

    while (! p.isEmpty() && (isControl (*p) || juce::CharacterFunctions::isWhitespace (*p)))
        ++p;

    juce::String oneLine;

    for (int kept = 0; kept < kMaxNameLength && ! p.isEmpty(); ++kept, ++p)
        oneLine += isControl (*p) ? juce::juce_wchar (' ') : *p;

    // Trimmed after the cut to length, so a blank at the cut goes too. Within the limit, "  Lead",
    // a newline and "Vox " become "Lead Vox".
    const auto trimmed = oneLine.trimEnd();
    const auto index = slotIndex.load();

    trackName = trimmed.isEmpty() ? defaultTapName (index) : trimmed;
    nameCustom = custom && trimmed.isNotEmpty();

    if (index >= 0)
        getRegistry().setName (index, trackName);
}

void TessaloomProcessor::setColour (int index)
{
    colourPicked.store (true);
    // Wraps any index into the palette. A negative number has a negative remainder in C++, hence
    // the added count: with 8 colours, -1 gives (-1 + 8) % 8 = 7.
    storeColour (((index % kNumColours) + kNumColours) % kNumColours);
}

void TessaloomProcessor::storeColour (int index)
{
    colourIndex.store (index);

    if (const auto slot = slotIndex.load(); slot >= 0)
        getRegistry().slot (slot).colourIndex.store (index, std::memory_order_relaxed);
}

void TessaloomProcessor::setTicked (uint64_t tapUid, bool on)
{
    // Zero marks an unused entry, so it cannot stand for a tap.
    if (tapUid == 0)
        return;

    const SequenceLock::ScopedWrite write (tickedSequence);
    std::array<uint64_t, kMaxTicked> list {};
    size_t size = 0;

    // Copies all but this tap, closing gaps. Ticking the second of three again moves it to the end
    // rather than listing it twice.
    for (const auto& entry : tickedOwners)
        if (const auto value = entry.load(); value != 0 && value != tapUid)
            list[size++] = value;

    // With the list full of other taps, a new tick is dropped.
    if (on && size < list.size())
        list[size++] = tapUid;

    for (size_t i = 0; i < list.size(); ++i)
        tickedOwners[i].store (i < size ? list[i] : 0);
}

bool TessaloomProcessor::isTicked (uint64_t tapUid) const noexcept
{
    if (tapUid == 0)
        return false;

    for (const auto& entry : tickedOwners)
        if (entry.load() == tapUid)
            return true;

    return false;
}

// Reads into a copy first; on false `list` still holds what the caller had, so an earlier list can
// stay in use.
bool TessaloomProcessor::readTicked (std::array<uint64_t, kMaxTicked>& list) const noexcept
{
    std::array<uint64_t, kMaxTicked> copy;
    const bool whole = tickedSequence.read ([&]
    {
        for (size_t i = 0; i < copy.size(); ++i)
            copy[i] = tickedOwners[i].load();
    });

    if (whole)
        list = copy;

    return whole;
}

void TessaloomProcessor::setAuditionSelection (const AuditionSelection& selection)
{
    const SequenceLock::ScopedWrite write (auditionSequence);
    auditionLowHz.store (selection.lowHz);
    auditionHighHz.store (selection.highHz);
    auditionA.store (selection.a);
    auditionB.store (selection.b);
}

// Follows readTicked: the four values come from one write, or `selection` is left as it was.
bool TessaloomProcessor::readAuditionSelection (AuditionSelection& selection) const noexcept
{
    AuditionSelection copy;
    const bool whole = auditionSequence.read ([&]
    {
        copy.lowHz = auditionLowHz.load();
        copy.highHz = auditionHighHz.load();
        copy.a = auditionA.load();
        copy.b = auditionB.load();
    });

    if (whole)
        selection = copy;

    return whole;
}

bool TessaloomProcessor::isLinked() const noexcept
{
    const auto index = slotIndex.load();
    const auto& registryInUse = getRegistry();
    // The time comes from the same registry as the slot, because the stamp's age means something
    // only on that registry's clock.
    return index >= 0 && registryInUse.wasReadRecently (index, registryInUse.nowMs());
}

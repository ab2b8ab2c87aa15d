/*
 * Puts whole TessaloomProcessor instances through their life as taps and analyzers and checks what
 * the process-wide TapRegistry and the saved state then show. Constructing a processor claims a
 * slot and destroying it frees that slot, so the fixed slot numbers expected here need a registry
 * that earlier tests left empty. Host names and colours, role changes and trim requests are first
 * only stored; the tests then call timerCallback() themselves, so each change lands at a known
 * point. The later tests run real threads against the same objects, and join them before the final
 * checks.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
/** Occupies every free registry slot for the life of the object. */
struct FullRegistry
{
    FullRegistry()
    {
        // One attempt per slot is enough whatever is already taken. With three of the 32 slots in
        // use, 29 claims succeed and the last three return a negative index, which is not kept.
        for (int i = 0; i < TapRegistry::kNumSlots; ++i)
        {
            // Starts at zero each round so that claim() writes in a fresh uid, rather than being
            // offered the one it handed out the round before.
            uint64_t uid = 0;
            if (const auto index = TapRegistry::instance().claim (uid); index >= 0)
                held.push_back (index);
        }
    }

    // Gives back only the slots claimed here, so processors alive in the same test keep theirs.
    ~FullRegistry()
    {
        for (const auto index : held)
            TapRegistry::instance().release (index);
    }

    std::vector<int> held;
};
} // namespace

TEST (TapIdentity, FreshInstancesAreNumberedAndColouredBySlot)
{
    std::vector<std::unique_ptr<TessaloomProcessor>> taps;

    // Nine taps are one more than the eight colours, so the last one shows the wrap: slot 8 gets
    // the name "Tap 9" and colour 8 % 8 = 0.
    for (int i = 0; i < 9; ++i)
        taps.push_back (std::make_unique<TessaloomProcessor>());

    for (int i = 0; i < 9; ++i)
    {
        const auto& p = *taps[static_cast<size_t> (i)];
        EXPECT_EQ (p.getSlotIndex(), i);
        EXPECT_EQ (p.getTrackName(), "Tap " + juce::String (i + 1));
        EXPECT_EQ (p.getColourIndex(), i % 8);
        EXPECT_EQ (p.getRegistry().getName (i), p.getTrackName());
        EXPECT_EQ (p.getRegistry().slot (i).colourIndex.load(), i % 8);
        EXPECT_EQ (p.getRegistry().slot (i).ownerUid.load(), p.getUid());
        EXPECT_NE (p.getUid(), 0u);
    }

    // The index is copied first because the processor can't be asked once it is destroyed.
    const auto freed = taps[1]->getSlotIndex();
    taps[1].reset();
    EXPECT_FALSE (TapRegistry::instance().slot (freed).active.load()) << "destruction releases the slot";
}

TEST (TapIdentity, NamesAreTrimmedCutAndFallBackToTheSlotNumber)
{
    // Three live taps take slots 0, 1 and 2, so the fallback name of the third, "Tap 3", can't be
    // mistaken for the "Tap 1" of a processor without a slot.
    TessaloomProcessor tap1, tap2, tap3;
    ASSERT_EQ (tap3.getSlotIndex(), 2);

    // Blanks trim to nothing, which counts as no name: the slot number is used and the name is not
    // marked custom, although the caller passed true.
    tap3.setTrackName ("   ", true);
    EXPECT_EQ (tap3.getTrackName(), "Tap 3");
    EXPECT_FALSE (tap3.isNameCustom());

    tap3.setTrackName ("  Lead Vox  ", true);
    EXPECT_EQ (tap3.getTrackName(), "Lead Vox");
    EXPECT_TRUE (tap3.isNameCustom());
    EXPECT_EQ (tap3.getRegistry().getName (2), "Lead Vox");

    // 30 characters go in and the first 24, up to "x", remain.
    tap3.setTrackName ("abcdefghijklmnopqrstuvwxyz0123", true);
    EXPECT_EQ (tap3.getTrackName(), "abcdefghijklmnopqrstuvwx");

    // The order of declaration matters: the registry must be full before the next processor is
    // constructed. At the end of the test that processor goes first, then the held slots, then the
    // three taps.
    const FullRegistry full;
    TessaloomProcessor unregistered;
    EXPECT_EQ (unregistered.getSlotIndex(), -1);
    EXPECT_EQ (unregistered.getColourIndex(), -1);
    EXPECT_NE (unregistered.getUid(), 0u) << "a full registry still hands out a uid";
    // Slot -1 has no number of its own; the fallback is then "Tap 1", not the "Tap 0" that index
    // plus one would give.
    unregistered.setTrackName ("", true);
    EXPECT_EQ (unregistered.getTrackName(), "Tap 1");
}

TEST (TapIdentity, HostTrackNamesArriveOnTheTimerAndNeverReplaceACustomName)
{
    TessaloomProcessor p;
    juce::AudioProcessor::TrackProperties properties;
    properties.name = "Kick In";
    p.updateTrackProperties (properties);
    EXPECT_EQ (p.getTrackName(), "Tap 1") << "nothing changes before the timer";
    p.timerCallback();
    EXPECT_EQ (p.getTrackName(), "Kick In");
    EXPECT_FALSE (p.isNameCustom());

    // Sent after a real name has arrived, so that there is a name to lose.
    properties.name = "";
    p.updateTrackProperties (properties);
    p.timerCallback();
    EXPECT_EQ (p.getTrackName(), "Kick In") << "an empty host name is ignored";

    p.setTrackName ("My Kick", true);
    properties.name = "Kick Out";
    p.updateTrackProperties (properties);
    p.timerCallback();
    EXPECT_EQ (p.getTrackName(), "My Kick");
}

TEST (TapIdentity, HostTrackColoursArriveOnTheTimerAsTheNearestTrackColourUntilOneIsPicked)
{
    TessaloomProcessor p;
    ASSERT_EQ (p.getColourIndex(), 0);
    juce::AudioProcessor::TrackProperties properties;

    // Host colours as mixers use them, dark and saturated, and each track colour itself.
    const std::array<std::pair<juce::uint32, int>, 16> cases { { { 0xff1f4e9a, 0 }, { 0xff0000ff, 0 }, { 0xffff0000, 1 }, { 0xff8b0000, 1 },
                                                                 { 0xff800080, 6 }, { 0xffff00ff, 6 }, { 0xff00ffff, 4 }, { 0xff00ff00, 5 },
                                                                 { 0xff2e7d32, 5 }, { 0xff808080, 7 }, { 0xffffffff, 3 }, { 0xff4040a0, 2 },
                                                                 { 0xffb18cff, 2 }, { 0xffe8e4d4, 3 }, { 0xff58d5e8, 4 }, { 0xff8fa3b8, 7 } } };

    // The colour is not reset between cases. A host colour never counts as picked, so each one
    // replaces the colour the case before it left.
    for (const auto& [argb, expected] : cases)
    {
        properties.colour = juce::Colour (argb);
        p.updateTrackProperties (properties);
        p.timerCallback();
        EXPECT_EQ (p.getColourIndex(), expected) << std::hex << argb;
        EXPECT_EQ (p.getRegistry().slot (p.getSlotIndex()).colourIndex.load(), expected);
    }

    EXPECT_FALSE (p.isColourPicked());
    EXPECT_EQ (p.getTrackName(), "Tap 1") << "a colour without a name leaves the name alone";

    // The last case left colour 7, so an unchanged 7 shows that this value was skipped and not
    // matched to a track colour.
    properties.colour = juce::Colours::transparentBlack;
    p.updateTrackProperties (properties);
    p.timerCallback();
    EXPECT_EQ (p.getColourIndex(), 7) << "a host that knows no colour changes nothing";

    p.setColour (5);
    EXPECT_TRUE (p.isColourPicked());
    // This same colour gave index 0 in the first case above, so staying at 5 shows that it was
    // ignored.
    properties.colour = juce::Colour (0xff1f4e9a);
    p.updateTrackProperties (properties);
    p.timerCallback();
    EXPECT_EQ (p.getColourIndex(), 5) << "a picked colour wins over the host's";
}

TEST (TapIdentity, ColoursWrapIntoTheEightTrackColours)
{
    TessaloomProcessor p;
    // Negative requests need more than the % operator, which keeps the sign in C++: -9 % 8 is -1,
    // and adding 8 gives the expected 7.
    const std::array<std::pair<int, int>, 5> cases { { { -1, 7 }, { 8, 0 }, { 9, 1 }, { -9, 7 }, { 3, 3 } } };

    for (const auto& [requested, expected] : cases)
    {
        p.setColour (requested);
        EXPECT_EQ (p.getColourIndex(), expected) << requested;
        EXPECT_EQ (p.getRegistry().slot (p.getSlotIndex()).colourIndex.load(), expected);
    }
}

TEST (TapIdentity, SwitchingToAnalyzerFreesTheSlotAndBackReclaimsTheLowestFree)
{
    TessaloomProcessor first, second;
    // Colour and name are set before the role changes, so that the checks at the end can show they
    // outlive the slot.
    second.setColour (5);
    second.setTrackName ("Bass", true);
    const auto uid = second.getUid();
    ASSERT_EQ (second.getSlotIndex(), 1);

    second.setParamPlain ("role", 1.0f);
    second.timerCallback();
    EXPECT_EQ (second.getSlotIndex(), -1);
    EXPECT_FALSE (second.getRegistry().slot (1).active.load());

    // The first tap gives up slot 0 as well. With 0 and 1 both free, the second comes back in slot
    // 0 and not in the slot 1 it had before.
    first.setParamPlain ("role", 1.0f);
    first.timerCallback();
    second.setParamPlain ("role", 0.0f);
    second.timerCallback();
    EXPECT_EQ (second.getSlotIndex(), 0);
    EXPECT_EQ (second.getUid(), uid);
    EXPECT_EQ (second.getTrackName(), "Bass");
    EXPECT_EQ (second.getColourIndex(), 5);
    // The name has to be written to the new slot too, since slot 0 last carried the first tap's
    // name.
    EXPECT_EQ (second.getRegistry().getName (0), "Bass");
}

TEST (TapIdentity, TickedListKeepsTickingOrder)
{
    TessaloomProcessor p;
    using V = std::vector<uint64_t>;
    constexpr uint64_t u1 = 0x11, u2 = 0x22, u3 = 0x33;

    p.setTicked (u1, true);
    p.setTicked (u2, true);
    p.setTicked (u3, true);
    EXPECT_EQ (tickedSlots (p), (V { u1, u2, u3, 0, 0, 0, 0, 0 }));
    // Unticking closes the gap, so the zeros stay together at the end of the list.
    p.setTicked (u2, false);
    EXPECT_EQ (tickedSlots (p), (V { u1, u3, 0, 0, 0, 0, 0, 0 }));
    p.setTicked (u2, true);
    EXPECT_EQ (tickedSlots (p), (V { u1, u3, u2, 0, 0, 0, 0, 0 }));
    // Ticking an entry that is already in the list moves it to the end: u1, u3, u2 becomes u3, u2,
    // u1.
    p.setTicked (u1, true);
    EXPECT_EQ (tickedSlots (p), (V { u3, u2, u1, 0, 0, 0, 0, 0 }));

    // Zero marks an empty entry in the list, so it can't be ticked as a uid.
    p.setTicked (0, true);
    EXPECT_FALSE (p.isTicked (0));

    // Three entries are already ticked; these five, 0x100 to 0x104, bring the list to its limit of
    // eight.
    for (uint64_t u = 0x100; u < 0x105; ++u)
        p.setTicked (u, true);

    // When the list is full the new uid is dropped and no older one makes room for it: u3 is still
    // first and 0x104 still last.
    p.setTicked (0x999, true);
    EXPECT_FALSE (p.isTicked (0x999)) << "a ninth tick is ignored";
    EXPECT_TRUE (p.isTicked (u3));
    EXPECT_EQ (tickedSlots (p).back(), 0x104u);
}

TEST (TapIdentity, PendingTrimIsClampedAndConsumedByTheTimer)
{
    TessaloomProcessor p;
    auto& slot = p.getRegistry().slot (p.getSlotIndex());

    // The request goes straight into the shared slot. The timer limits 20 to 12, applies it and
    // puts NaN back, so that the same request is not applied twice.
    slot.pendingTrim = 20.0f;
    p.timerCallback();
    EXPECT_FLOAT_EQ (p.getLiveValues().trim->load(), 12.0f);
    EXPECT_TRUE (std::isnan (slot.pendingTrim.load()));

    // -7.25 lies between two steps and ends up on -7.2. The tolerance covers the rounding of that
    // step in float.
    slot.pendingTrim = -7.25f;
    p.timerCallback();
    EXPECT_NEAR (p.getLiveValues().trim->load(), -7.2f, 1e-4f) << "requests snap to the trim step";

    p.timerCallback();
    EXPECT_NEAR (p.getLiveValues().trim->load(), -7.2f, 1e-4f) << "NaN means no request";
}

TEST (TapIdentity, LinkedWhileAnAnalysisReadTheSlotWithinASecond)
{
    TessaloomProcessor p;
    EXPECT_FALSE (p.isLinked());
    p.getRegistry().slot (p.getSlotIndex()).lastReadMs = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (p.isLinked());
    // An analyzer holds no slot, so it can't be linked, even though the time stamped above is
    // still well under a second old.
    switchRole (p, true);
    EXPECT_FALSE (p.isLinked());
}

TEST (TapIdentity, AnalysisThreadRunsOnlyWhileAnalyzerAndPrepared)
{
    TessaloomProcessor p;
    p.prepareToPlay (48000.0, 512);
    EXPECT_FALSE (p.isAnalysisThreadRunning()) << "a tap has no analysis thread";

    switchRole (p, true);
    EXPECT_TRUE (p.isAnalysisThreadRunning());

    p.releaseResources();
    EXPECT_FALSE (p.isAnalysisThreadRunning());
    // The role is still analyzer here, so the timer must also look at whether the processor is
    // prepared; going by the role alone would start the thread again.
    p.timerCallback();
    EXPECT_FALSE (p.isAnalysisThreadRunning()) << "not restarted while released";

    p.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (p.isAnalysisThreadRunning());

    // Going back to tap has to end a held audition as well as the thread, so it is switched on
    // first.
    p.setAuditionHeld (true);
    switchRole (p, false);
    EXPECT_FALSE (p.isAnalysisThreadRunning());
    EXPECT_FALSE (p.isAuditionHeld());
}

// Role switches and preparation repeated quickly while taps write from their
// own threads: no hang, no leak, no race (run under ThreadSanitizer too).
TEST (TapIdentity, RapidRoleSwitchingWithTapsWritingFromOtherThreads)
{
    std::vector<std::unique_ptr<TessaloomProcessor>> taps;

    for (int i = 0; i < 3; ++i)
    {
        taps.push_back (std::make_unique<TessaloomProcessor>());
        taps.back()->prepareToPlay (48000.0, 256);
    }

    std::atomic<bool> stop { false };
    std::vector<std::thread> audioThreads;

    // The lambda copies the raw pointer because the loop variable is gone after each pass. The
    // processors stay in the vector until the threads are joined. Each thread has its own buffers,
    // so what the taps share is the registry.
    for (auto& tap : taps)
        audioThreads.emplace_back ([&stop, p = tap.get()]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            fillNoise (buffer, 1);
            juce::MidiBuffer midi;

            while (! stop)
                p->processBlock (buffer, midi);
        });

    for (int round = 0; round < 40; ++round)
    {
        auto analyzer = std::make_unique<TessaloomProcessor>();
        analyzer->prepareToPlay (48000.0, 256);
        switchRole (*analyzer, true);
        EXPECT_TRUE (analyzer->isAnalysisThreadRunning());

        // Even rounds destroy the analyzer after it has become a tap again. Odd rounds destroy it
        // while it is still an analyzer, so the destructor has to stop the thread.
        if (round % 2 == 0)
        {
            switchRole (*analyzer, false);
            EXPECT_GE (analyzer->getSlotIndex(), 0);
        }

        // Destroyed while its thread may still be running.
    }

    stop = true;

    // Joined before the checks and before the taps are destroyed, because the threads call
    // processBlock() through plain pointers.
    for (auto& t : audioThreads)
        t.join();

    for (auto& tap : taps)
        EXPECT_GE (tap->getSlotIndex(), 0);
}

// A rename on the message thread while the host saves and loads the state on
// its own thread (run under ThreadSanitizer too): every saved name is whole.
TEST (TapIdentity, RenamingWhileTheHostSavesAndLoads)
{
    TessaloomProcessor p;
    const juce::StringArray names { "Kick In", "Bass DI", "Lead Vocal Double" };
    // Named before the thread starts; otherwise the first save could hold "Tap 1", which is not in
    // the list.
    p.setTrackName (names[0], true);
    std::atomic<bool> done { false };

    std::thread host ([&]
    {
        for (int round = 0; round < 300; ++round)
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
            const auto tree = juce::ValueTree::readFromData (state.getData(), state.getSize());
            EXPECT_TRUE (names.contains (tree["name"].toString())) << tree["name"].toString();
            // Loading may put an older name back over a newer one. That is allowed, since both are
            // whole names from the list.
            p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        }

        done = true;
    });

    // Renames until the host thread has done its 300 rounds, so that saves and loads overlap with
    // renames throughout.
    for (int i = 0; ! done; ++i)
        p.setTrackName (names[i % names.size()], true);

    host.join();
    EXPECT_TRUE (names.contains (p.getTrackName()));
    EXPECT_TRUE (p.isNameCustom());
}

// The host releasing on one thread while the role change is synced on another
// (the processor's timer): once released, the analysis thread stays stopped.
TEST (TapIdentity, ReleaseRacingARoleSyncLeavesTheAnalysisThreadStopped)
{
    TessaloomProcessor p;

    for (int round = 0; round < 300; ++round)
    {
        // Each round starts as a tap without an analysis thread. The role parameter set below is
        // left unsynced, so that syncRole() has a thread to start during the race.
        switchRole (p, false);
        p.prepareToPlay (48000.0, 256);
        p.setParamPlain ("role", 1.0f);

        std::atomic<int> ready { 0 };
        // Both threads spin until the count reaches two, so the two calls start as close together
        // as possible.
        const auto together = [&ready]
        {
            ++ready;
            while (ready < 2) {}
        };

        std::thread sync ([&] { together(); p.syncRole(); });
        // Either order must end the same way: if the sync comes first, the release stops the new
        // thread; if the release comes first, the sync finds the processor unprepared.
        together();
        p.releaseResources();
        sync.join();
        ASSERT_FALSE (p.isAnalysisThreadRunning()) << "round " << round;
    }
}

// A tap allocates no analysis state it never uses; it gets one when it
// becomes an analyzer, from the thread that switches it.
TEST (TapIdentity, OnlyAnAnalyzerCarriesAnEngineAndASnapshot)
{
    TessaloomProcessor p;
    p.prepareToPlay (48000.0, 512);
    EXPECT_FALSE (p.hasAnalysisState());
    // Without an engine there is nothing to run, and the call has to report that with false.
    EXPECT_FALSE (p.runHop());

    switchRole (p, true);
    EXPECT_TRUE (p.hasAnalysisState());
    EXPECT_TRUE (p.isAnalysisThreadRunning());

    switchRole (p, false);
    EXPECT_TRUE (p.hasAnalysisState()) << "kept for the next switch";
}

// The panel writes the ticked list and the audition selection while the analysis
// and audio threads read them: a reader sees one whole write or keeps its last.
TEST (TapIdentity, TickedListAndAuditionSelectionAreReadWhole)
{
    TessaloomProcessor p;
    // Every list the writer below leaves, one tick or untick at a time.
    const std::vector<std::vector<uint64_t>> lists { {}, { 11 }, { 11, 12 }, { 11, 12, 13 }, { 12, 13 }, { 13 } };
    std::atomic<bool> stop { false };
    std::atomic<int> badLists { 0 }, badSelections { 0 }, wholeReads { 0 };

    std::thread reader ([&]
    {
        std::array<uint64_t, TessaloomProcessor::kMaxTicked> list {};
        TessaloomProcessor::AuditionSelection selection;

        while (! stop)
        {
            // A false result means that no whole copy was obtained this time, so the list is not
            // judged.
            if (p.readTicked (list))
            {
                ++wholeReads;
                std::vector<uint64_t> seen;
                for (const auto owner : list)
                    if (owner != 0)
                        seen.push_back (owner);
                // A mix of two writes, such as 11 and 13 without 12, is in none of the lists and
                // counts as bad.
                if (std::find (lists.begin(), lists.end(), seen) == lists.end())
                    ++badLists;
            }

            // Each write's four values come from one number.
            if (p.readAuditionSelection (selection) && selection.a != 0
                && (selection.b != selection.a + 1 || selection.lowHz != static_cast<float> (selection.a) || selection.highHz != selection.lowHz * 2.0f))
                ++badSelections;
        }
    });

    // Writes go on until the reader has read a good many times alongside them.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    // Runs at least 4000 rounds, then goes on until 2000 whole reads have been made or ten seconds
    // have passed, so a slow reader can't hang the test.
    for (int round = 0; round < 4000 || (wholeReads.load() < 2000 && juce::Time::getMillisecondCounter() < deadline); ++round)
    {
        for (const bool on : { true, false })
            for (const uint64_t owner : { 11u, 12u, 13u })
                p.setTicked (owner, on);

        // Starts at 1 because the reader takes a == 0 as nothing selected yet. For n = 500 the
        // write is 500 Hz, 1000 Hz and tracks 500 and 501, all exact in float, so the reader may
        // compare with !=.
        const auto n = static_cast<uint64_t> (round % 500 + 1);
        p.setAuditionSelection ({ static_cast<float> (n), static_cast<float> (n) * 2.0f, n, n + 1 });
    }

    stop = true;
    reader.join();
    EXPECT_EQ (badLists.load(), 0) << "a list that was never written";
    EXPECT_EQ (badSelections.load(), 0) << "a band paired with another write's tracks";
    // Without a single whole read, the two zero counts above would prove nothing.
    EXPECT_GT (wholeReads.load(), 0);
}

// Link groups across processes: taps in a peer process (tessaloom_link_peer) and an analyzer
// here, meeting in a group's shared segment.
#include "PeerProcess.h"
#include "PeerTracks.h"

#include "plugin/TessaloomProcessor.h"
#include "tools/harness/MixThroughTaps.h"
#include "ui/ProcessorPanelHost.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

namespace
{
constexpr int kBlocks = 200;

std::vector<uint64_t> uidsIn (const std::string& line)
{
    std::istringstream words (line);
    std::string word;
    std::vector<uint64_t> uids;
    words >> word;

    while (words >> word)
        uids.push_back (static_cast<uint64_t> (juce::String (word).getHexValue64()));

    return uids;
}

/** The sum of the tracks, as the analyzer's own input hears them (or, with gains, as
    AUDITION plays them after their trims). */
void fillMix (juce::AudioBuffer<float>& mix, int64_t position, std::array<float, linktest::kTracks> gains = { 1.0f, 1.0f, 1.0f })
{
    juce::AudioBuffer<float> track (2, mix.getNumSamples());
    mix.clear();

    for (int t = 0; t < linktest::kTracks; ++t)
    {
        linktest::fillTrackBlock (track, t, position);

        for (int c = 0; c < 2; ++c)
            mix.addFrom (c, 0, track, c, 0, mix.getNumSamples(), gains[static_cast<size_t> (t)]);
    }
}

/** An analyzer stepped by hand: prepared once so that its thread stays stopped. */
std::unique_ptr<TessaloomProcessor> makeAnalyzer (LinkGroup group)
{
    auto analyzer = std::make_unique<TessaloomProcessor>();
    analyzer->setLinkGroup (group);
    analyzer->prepareToPlay (linktest::kRate, linktest::kBlock);
    analyzer->releaseResources();
    analyzer->setParamPlain ("role", 1.0f);
    analyzer->syncRole();
    return analyzer;
}

PeerProcess startPeer (std::vector<std::string> arguments)
{
    arguments.insert (arguments.begin(), TESSALOOM_LINK_PEER_PATH);
    return PeerProcess (arguments);
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return condition();
}

/** Equal but for rounding: each analyzer measures its own transforms' plans, and two plans
    of one size may round differently. */
template <typename Values>
void expectClose (const Values& one, const Values& other, float tolerance, const char* what)
{
    int apart = 0;

    for (size_t i = 0; i < one.size(); ++i)
        apart += std::abs (one[i] - other[i]) <= tolerance ? 0 : 1;

    EXPECT_EQ (apart, 0) << what;
}

void expectSameAnalysis (const tsl::AnalysisSnapshot& one, const tsl::AnalysisSnapshot& other)
{
    constexpr float kDb = 1.0e-3f, kShare = 1.0e-5f;
    ASSERT_GT (one.sequence, 0);
    EXPECT_EQ (one.bandCount, other.bandCount);
    EXPECT_EQ (one.slotPresent, other.slotPresent);

    for (size_t s = 0; s < one.slotLevelDb.size(); ++s)
        expectClose (one.slotLevelDb[s], other.slotLevelDb[s], kDb, "a track's levels");

    expectClose (one.ownLevelDb, other.ownLevelDb, kDb, "the analyzer's own levels");
    EXPECT_EQ (one.tickedCount, other.tickedCount);
    EXPECT_EQ (one.tickedSlots, other.tickedSlots);
    ASSERT_EQ (one.pairCount, other.pairCount);
    EXPECT_EQ (one.pairCount, 3);

    for (int p = 0; p < one.pairCount; ++p)
    {
        const auto& a = one.pairs[static_cast<size_t> (p)];
        const auto& b = other.pairs[static_cast<size_t> (p)];
        EXPECT_EQ (a.slotA, b.slotA);
        EXPECT_EQ (a.slotB, b.slotB);
        expectClose (a.coverageAB, b.coverageAB, kShare, "a pair's coverage");
        expectClose (a.coverageBA, b.coverageBA, kShare, "a pair's coverage");
    }

    for (size_t s = 0; s < one.pairWorst.size(); ++s)
        expectClose (one.pairWorst[s], other.pairWorst[s], kShare, "the pairs' worst coverage");

    EXPECT_EQ (one.flaggedCount, other.flaggedCount);
}
} // namespace

// The same hops, fed to an analyzer whose taps live in another process in group A and to one
// whose taps live beside it in HOST, give the same analysis; what the panel shows and asks of
// a tap crosses over, and the taps' audio passes through untouched.
TEST (LinkGroup, TapsInAnotherProcessAreAnalysedAsTapsInThisOne)
{
    std::unique_ptr<tsl::AnalysisSnapshot> reference;
    {
        MixThroughTaps mix (linktest::kRate, linktest::kBlock);

        for (int t = 0; t < linktest::kTracks; ++t)
            mix.addTap ([t] (juce::AudioBuffer<float>& block, int64_t position) { linktest::fillTrackBlock (block, t, position); });

        for (int t = 0; t < linktest::kTracks; ++t)
            mix.getAnalyzer().setTicked (mix.getTap (t).getUid(), true);

        mix.playBlocks (kBlocks);
        reference = mix.snapshot();
    }

    auto peer = startPeer ({ "stepped", "A" });
    const auto uids = uidsIn (peer.readLine());
    ASSERT_EQ (uids.size(), static_cast<size_t> (linktest::kTracks)) << "the peer made no taps";

    auto analyzer = makeAnalyzer (LinkGroup::a);
    auto& registry = analyzer->getRegistry();
    ASSERT_TRUE (registry.isShared());

    for (const auto uid : uids)
        analyzer->setTicked (uid, true);

    juce::AudioBuffer<float> mix (2, linktest::kBlock);
    juce::MidiBuffer midi;
    int untouched = 0;

    for (int block = 0; block < kBlocks; ++block)
    {
        untouched += peer.ask ("block") == "ok" ? 1 : 0;
        fillMix (mix, static_cast<int64_t> (block) * linktest::kBlock);
        analyzer->processBlock (mix, midi);

        while (analyzer->runHop())
            ;
    }

    EXPECT_EQ (untouched, kBlocks) << "every tap block passed through bit for bit";

    tsl::AnalysisSnapshot linked;
    analyzer->copySnapshot (linked);
    expectSameAnalysis (linked, *reference);

    for (int t = 0; t < linktest::kTracks; ++t)
    {
        EXPECT_EQ (registry.slot (t).ownerUid.load(), uids[static_cast<size_t> (t)]);
        EXPECT_EQ (registry.getName (t), linktest::kNames[static_cast<size_t> (t)]);
        EXPECT_EQ (registry.slot (t).colourIndex.load(), 3 + t);
    }

    registry.slot (1).pendingTrim.store (-6.0f);
    EXPECT_EQ (peer.ask ("timer"), "trims 0 -6 0") << "a trim asked for in the analyzer's track list reaches the tap";

    // AUDITION plays the ticked tracks from the other process: their sum after their trims
    // (Bass's now -6 dB), each block as it was tapped.
    analyzer->setAuditionHeld (true);
    juce::AudioBuffer<float> heard (2, linktest::kBlock);
    float apart = 1.0f;

    for (int block = kBlocks; block < kBlocks + 20; ++block)
    {
        ASSERT_EQ (peer.ask ("block"), "ok");
        heard.clear();
        analyzer->processBlock (heard, midi);
        fillMix (mix, static_cast<int64_t> (block) * linktest::kBlock, { 1.0f, std::pow (10.0f, -6.0f / 20.0f), 1.0f });
        apart = 0.0f;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < linktest::kBlock; ++i)
                apart = std::max (apart, std::abs (heard.getSample (c, i) - mix.getSample (c, i)));
    }

    EXPECT_LT (apart, 1.0e-5f) << "once faded in, AUDITION plays the three tracks as they were tapped";
}

// A tap process that dies leaves the list within the liveness time, and its slot is claimed
// again; an analyzer process that dies leaves nothing that keeps the next from seeing the taps.
TEST (LinkGroup, KilledProcessesLeaveNothingThatBlocksOrMisleads)
{
    auto analyzer = makeAnalyzer (LinkGroup::a);
    auto& registry = analyzer->getRegistry();

    auto taps = startPeer ({ "live", "A", "2" });
    ASSERT_EQ (uidsIn (taps.readLine()).size(), 2u);
    ASSERT_TRUE (waitUntil ([&] { return registry.isLive (0, registry.nowMs()) && registry.isLive (1, registry.nowMs()); }));

    {
        auto other = startPeer ({ "analyzer", "A" });
        ASSERT_EQ (other.readLine(), "ready");
        ASSERT_TRUE (waitUntil ([&] { return registry.wasReadRecently (0, registry.nowMs()); })) << "the other analyzer reads the taps";
        other.kill();
    }

    // This analyzer steps on: it sees both taps live.
    juce::AudioBuffer<float> silence (2, linktest::kBlock);
    silence.clear();
    juce::MidiBuffer midi;

    ASSERT_TRUE (waitUntil ([&]
    {
        analyzer->processBlock (silence, midi);

        while (analyzer->runHop())
            ;

        tsl::AnalysisSnapshot snapshot;
        analyzer->copySnapshot (snapshot);
        return snapshot.slotPresent[0] && snapshot.slotPresent[1];
    }));

    taps.kill();
    const auto killed = std::chrono::steady_clock::now();
    const auto since = [killed] { return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - killed).count(); };

    ASSERT_TRUE (waitUntil ([&] { return ! registry.isLive (0, registry.nowMs()) && ! registry.isLive (1, registry.nowMs()); }, 3000));
    const auto leftTheAnalysis = since();

    ASSERT_TRUE (waitUntil ([&]
    {
        analyzer->timerCallback();
        return registry.slot (0).active.load() == 0 && registry.slot (1).active.load() == 0;
    }, 3000)) << "the dead process's slots are freed";

    const auto freed = since();
    std::cout << "a killed tap process's tracks left the analysis after " << leftTheAnalysis << " ms, their slots were freed after " << freed << " ms\n";
    // The liveness time from the last heartbeat; the margin is for a loaded machine's pauses.
    EXPECT_LT (freed, static_cast<long> (TapRegistry::kLiveMs) + 1000);

    TessaloomProcessor tap;
    tap.setLinkGroup (LinkGroup::a);
    EXPECT_EQ (tap.getSlotIndex(), 0) << "a new tap takes the lowest freed slot";
}

// A process of this user that writes random bytes all over the segment while an analyzer
// analyses, lists and auditions the group: at most wrong tracks, never a crash, a sanitizer's
// report, a value out of its range or anything but finite sound.
TEST (LinkGroup, RandomBytesFromAnotherProcessAreReadAsOutsideInput)
{
    auto analyzer = std::make_unique<TessaloomProcessor>();
    analyzer->setLinkGroup (LinkGroup::a);
    analyzer->setParamPlain ("role", 1.0f);
    analyzer->prepareToPlay (linktest::kRate, linktest::kBlock);
    analyzer->releaseResources();
    analyzer->syncRole();

    auto taps = startPeer ({ "live", "A", "3" });
    const auto uids = uidsIn (taps.readLine());
    ASSERT_EQ (uids.size(), 3u);

    for (const auto uid : uids)
        analyzer->setTicked (uid, true);

    auto writer = startPeer ({ "scribble", TapRegistry::segmentName (LinkGroup::a) });
    ASSERT_EQ (writer.readLine(), "ready");

    // The audition buffers are made by prepareToPlay; AUDITION plays the ticked tracks.
    analyzer->setAuditionHeld (true);
    tsl::ui::ProcessorPanelHost panelHost (*analyzer);
    tsl::ui::TrackTable table;
    juce::AudioBuffer<float> block (2, linktest::kBlock);
    juce::MidiBuffer midi;
    tsl::AnalysisSnapshot snapshot;
    int hops = 0;
    bool cleanSound = true;

    for (int round = 0; round < 400; ++round)
    {
        block.clear();
        analyzer->processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < linktest::kBlock; ++i)
                cleanSound = cleanSound && std::isfinite (block.getSample (c, i)) && std::abs (block.getSample (c, i)) <= 16.0f;

        while (analyzer->runHop())
            ++hops;

        analyzer->timerCallback();
        panelHost.readTracks (table);

        for (const auto& entry : table)
        {
            EXPECT_TRUE (entry.colourIndex >= 0 && entry.colourIndex < TessaloomProcessor::kNumColours);
            EXPECT_LE (entry.name.length(), TessaloomProcessor::kMaxNameLength);
            EXPECT_TRUE (entry.trimDb >= kTrimMinDb && entry.trimDb <= kTrimMaxDb);
            EXPECT_TRUE (std::isfinite (entry.meterLevel));
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    analyzer->copySnapshot (snapshot);

    for (int s = 0; s < tsl::kSnapshotSlots; ++s)
        for (int b = 0; b < snapshot.bandCount; ++b)
            EXPECT_FALSE (std::isnan (snapshot.slotLevelDb[static_cast<size_t> (s)][static_cast<size_t> (b)]));

    EXPECT_TRUE (cleanSound);
    EXPECT_GT (hops, 0);
    const auto wrote = writer.ask ("q");
    std::cout << "the other process " << wrote << " random bytes\n";
    EXPECT_EQ (wrote.rfind ("wrote ", 0), 0u);
}

// A tap whose slot another process took over (one that could not see the tap's process and
// found it quiet) stops writing there and claims a slot anew on its next timer.
TEST (LinkGroup, ATapWhoseSlotWasTakenOverClaimsAnother)
{
    TessaloomProcessor tap;
    tap.prepareToPlay (linktest::kRate, linktest::kBlock);
    tap.setLinkGroup (LinkGroup::c);
    const auto lost = tap.getSlotIndex();
    ASSERT_GE (lost, 0);
    auto& group = tap.getRegistry();
    group.slot (lost).ownerUid.store (tap.getUid() ^ 0x5a5a);
    const auto countBefore = group.slot (lost).ring.getWriteCount();

    juce::AudioBuffer<float> block (2, linktest::kBlock);
    linktest::fillTrackBlock (block, 0, 0);
    juce::MidiBuffer midi;
    tap.processBlock (block, midi);
    EXPECT_EQ (group.slot (lost).ring.getWriteCount(), countBefore) << "another's slot is not written";

    tap.timerCallback();
    ASSERT_GE (tap.getSlotIndex(), 0);
    EXPECT_NE (tap.getSlotIndex(), lost);
    EXPECT_EQ (group.slot (tap.getSlotIndex()).ownerUid.load(), tap.getUid());
    tap.processBlock (block, midi);
    EXPECT_TRUE (group.isLive (tap.getSlotIndex(), group.nowMs()));
    group.release (lost);
}

// A tap and an analyzer meet only with the same LINK setting, and the setting is saved.
TEST (LinkGroup, InstancesMeetOnlyInTheSameGroupAndTheSettingIsSaved)
{
    TessaloomProcessor tap;
    tap.prepareToPlay (linktest::kRate, linktest::kBlock);
    tap.setLinkGroup (LinkGroup::b);
    ASSERT_GE (tap.getSlotIndex(), 0);
    EXPECT_TRUE (tap.getLinkProblem().isEmpty()) << tap.getLinkProblem();

    juce::AudioBuffer<float> block (2, linktest::kBlock);
    linktest::fillTrackBlock (block, 0, 0);
    juce::MidiBuffer midi;
    tap.processBlock (block, midi);

    auto analyzer = makeAnalyzer (LinkGroup::host);
    EXPECT_EQ (&analyzer->getRegistry(), &TapRegistry::instance());
    EXPECT_FALSE (TapRegistry::instance().slot (tap.getSlotIndex()).active.load()) << "nothing of group B in HOST";

    analyzer->setLinkGroup (LinkGroup::b);
    auto& group = analyzer->getRegistry();
    EXPECT_EQ (&group, &tap.getRegistry()) << "one view of a group per process";
    EXPECT_TRUE (group.isLive (tap.getSlotIndex(), group.nowMs()));

    juce::MemoryBlock saved;
    tap.getStateInformation (saved);
    TessaloomProcessor restored;
    restored.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_EQ (restored.getLinkGroup(), LinkGroup::b);
    EXPECT_EQ (&restored.getRegistry(), &group);

    // A state with another build's setting, or none, is HOST.
    for (const auto& link : { juce::var ("E"), juce::var ("a"), juce::var (3), juce::var() })
    {
        auto tree = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
        tree.setProperty ("uid", "0", nullptr);

        if (link.isVoid())
            tree.removeProperty ("link", nullptr);
        else
            tree.setProperty ("link", link, nullptr);

        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        TessaloomProcessor other;
        other.setLinkGroup (LinkGroup::c);
        other.setStateInformation (out.getData(), static_cast<int> (out.getDataSize()));
        EXPECT_EQ (other.getLinkGroup(), LinkGroup::host) << link.toString();
        EXPECT_EQ (&other.getRegistry(), &TapRegistry::instance());
    }
}

// LINK switched back and forth while a tap's and an analyzer's audio threads play and the
// analyzer's analysis thread runs: every block finds a whole registry, a registry swapped out
// is let go only once no block can be using it, and each instance ends up where it was sent.
TEST (LinkGroup, SwitchingWhileTheAudioAndAnalysisThreadsRun)
{
    TessaloomProcessor tap, analyzer;
    tap.prepareToPlay (linktest::kRate, linktest::kBlock);
    analyzer.setParamPlain ("role", 1.0f);
    analyzer.prepareToPlay (linktest::kRate, linktest::kBlock);
    ASSERT_TRUE (analyzer.isAnalysisThreadRunning());

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    const auto playing = [&] (TessaloomProcessor& p, int track)
    {
        return std::thread ([&p, &stop, &blocks, track]
        {
            juce::AudioBuffer<float> block (2, linktest::kBlock);
            juce::MidiBuffer midi;

            for (int64_t position = 0; ! stop.load(); position += linktest::kBlock)
            {
                linktest::fillTrackBlock (block, track, position);
                p.processBlock (block, midi);
                blocks.fetch_add (1);
            }
        });
    };

    auto tapAudio = playing (tap, 0);
    auto analyzerAudio = playing (analyzer, 1);
    const LinkGroup order[] = { LinkGroup::a, LinkGroup::b, LinkGroup::host, LinkGroup::a };

    for (int round = 0; round < 40; ++round)
    {
        const auto group = order[round % 4];
        tap.setLinkGroup (group);
        analyzer.setLinkGroup (group);
        tap.timerCallback();
        analyzer.timerCallback();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    stop.store (true);
    tapAudio.join();
    analyzerAudio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (tap.getLinkGroup(), LinkGroup::a);
    EXPECT_EQ (&tap.getRegistry(), &analyzer.getRegistry());
    ASSERT_GE (tap.getSlotIndex(), 0);
    EXPECT_EQ (tap.getRegistry().slot (tap.getSlotIndex()).ownerUid.load(), tap.getUid());
    EXPECT_TRUE (analyzer.isAnalysisThreadRunning());
    analyzer.releaseResources();
}

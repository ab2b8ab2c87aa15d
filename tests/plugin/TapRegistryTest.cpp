/*
 * Checks how TapRegistry hands out its slots, tells whether they are live or linked, and passes
 * them from one owner to the next. claim() takes the wanted uid by reference and may replace it;
 * release() frees the slot, but part of its content stays for the next owner. Apart from one test
 * on the process-wide instance, each test builds its own empty registry, so slot numbers can be
 * predicted. Times are passed in as numbers, so limits can be tested to the millisecond without
 * waiting.
 */
#include "plugin/TapRegistry.h"
#include "plugin/TessaloomProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
constexpr int kSlots = TapRegistry::kNumSlots;

// Sets only the time of the last sign of life; isLive() needs no audio in the ring.
void feed (TapSlot& slot, uint32_t nowMs)
{
    slot.heartbeatMs.store (nowMs);
}
} // namespace

TEST (TapRegistry, The33rdClaimIsRefusedAndTheLowestFreeSlotIsReused)
{
    auto registry = std::make_unique<TapRegistry>();
    std::vector<uint64_t> uids (kSlots + 1, 0);

    for (int i = 0; i < kSlots; ++i)
        EXPECT_EQ (registry->claim (uids[static_cast<size_t> (i)]), i);

    auto& extra = uids.back();
    EXPECT_EQ (registry->claim (extra), -1);
    EXPECT_NE (extra, 0u) << "a refused claim still hands back a fresh uid";

    for (int i = 0; i < kSlots; ++i)
        EXPECT_TRUE (registry->slot (i).active.load());

    // Slot 17 is freed before slot 5, so getting 5 first shows that the lowest index is chosen,
    // not the one that has been free longest.
    registry->release (17);
    registry->release (5);
    EXPECT_EQ (registry->claim (extra), 5);
    // Slot 5 is active with this uid by now, so claim() overwrites the variable with a new one.
    EXPECT_EQ (registry->claim (extra), 17) << "the same uid is replaced while slot 5 holds it";
}

TEST (TapRegistry, UidsAreNonZeroAndUniqueAmongActiveSlots)
{
    auto registry = std::make_unique<TapRegistry>();
    std::set<uint64_t> seen;

    for (int i = 0; i < 8; ++i)
    {
        uint64_t uid = 0;
        registry->claim (uid);
        EXPECT_NE (uid, 0u);
        seen.insert (uid);
    }

    // A set drops duplicates, so eight entries mean eight different uids.
    EXPECT_EQ (seen.size(), 8u);

    uint64_t wanted = 0x1234abcdULL;
    EXPECT_EQ (registry->claim (wanted), 8);
    EXPECT_EQ (wanted, 0x1234abcdULL) << "a free uid is kept";

    // Slot 8 is still active with this value, so the claim succeeds but with another uid. The
    // caller has to go on with the value written back, which is also the one stored in the slot.
    uint64_t duplicate = 0x1234abcdULL;
    EXPECT_EQ (registry->claim (duplicate), 9);
    EXPECT_NE (duplicate, 0x1234abcdULL);
    EXPECT_EQ (registry->slot (9).ownerUid.load(), duplicate);

    // Once released, the uid may be claimed again as it is.
    registry->release (8);
    uint64_t again = 0x1234abcdULL;
    EXPECT_EQ (registry->claim (again), 8);
    EXPECT_EQ (again, 0x1234abcdULL);
}

TEST (TapRegistry, ClaimInitialisesTheSlotAndKeepsThePreviousOwnersDisplayFields)
{
    auto registry = std::make_unique<TapRegistry>();
    uint64_t uid = 0;
    ASSERT_EQ (registry->claim (uid), 0);

    auto& slot = registry->slot (0);
    // Each field gets a value other than its starting one, so the checks below can tell which ones
    // claim() resets and which ones it leaves.
    slot.trimDb = -5.0f;
    slot.pendingTrim = 3.0f;
    slot.meterLevel = 0.7f;
    slot.skip = true;
    slot.sampleRate = 44100.0f;
    slot.colourIndex = 6;
    registry->setName (0, "Bass");
    registry->release (0);

    EXPECT_FALSE (slot.active.load());
    EXPECT_EQ (slot.ownerUid.load(), 0u);

    uint64_t next = 0;
    ASSERT_EQ (registry->claim (next), 0);
    EXPECT_EQ (slot.trimDb.load(), 0.0f);
    // The idle value is NaN and not 0, since 0 would be a valid request for a trim of 0 dB.
    EXPECT_TRUE (std::isnan (slot.pendingTrim.load()));
    EXPECT_EQ (slot.meterLevel.load(), 0.0f);
    EXPECT_FALSE (slot.skip.load());
    EXPECT_EQ (slot.sampleRate.load(), 44100.0f);
    EXPECT_EQ (slot.colourIndex.load(), 6);
    EXPECT_EQ (registry->getName (0), "Bass");
}

TEST (TapRegistry, LivenessFollowsHeartbeatAndSkip)
{
    auto registry = std::make_unique<TapRegistry>();
    uint64_t uid = 0;
    const auto index = registry->claim (uid);
    auto& slot = registry->slot (index);
    const auto now = juce::Time::getMillisecondCounter();

    EXPECT_FALSE (registry->isLive (index, now)) << "claimed but never fed";

    feed (slot, now);
    EXPECT_TRUE (registry->isLive (index, now));
    EXPECT_TRUE (registry->isLive (index, now + 499));
    // The limit itself is outside: an age of 499 ms is live, 500 ms is not.
    EXPECT_FALSE (registry->isLive (index, now + 500));

    slot.skip = true;
    EXPECT_FALSE (registry->isLive (index, now));
    slot.skip = false;

    // The millisecond counter wraps; ages are unsigned differences.
    feed (slot, 0xfffffff0u);
    // 0x10 - 0xfffffff0 is 0x20 in unsigned 32-bit arithmetic, an age of 32 ms. A signed or wider
    // difference would come out negative.
    EXPECT_TRUE (registry->isLive (index, 0x00000010u));

    registry->release (index);
    // The heartbeat is still only 32 ms old here, so it is the release that ends liveness.
    EXPECT_FALSE (registry->isLive (index, 0x00000010u));
}

TEST (TapRegistry, LinkedMeansReadWithinTheLastSecond)
{
    auto registry = std::make_unique<TapRegistry>();
    // Slot 3 was never claimed: being linked depends on the read time alone. 1999 gives an age of
    // 999 ms, and 2000 gives exactly 1000, which is too old.
    registry->slot (3).lastReadMs = 1000;
    EXPECT_TRUE (registry->wasReadRecently (3, 1999));
    EXPECT_FALSE (registry->wasReadRecently (3, 2000));
}

TEST (TapRegistry, ReleaseIgnoresInvalidIndices)
{
    auto registry = std::make_unique<TapRegistry>();
    uint64_t uid = 0;
    registry->claim (uid);

    registry->release (-1);
    // 32 is the first index past the end. Nothing may be written for it, and the slot in use must
    // stay as it was.
    registry->release (32);
    registry->release (1 << 30);

    EXPECT_TRUE (registry->slot (0).active.load());
    EXPECT_EQ (registry->slot (0).ownerUid.load(), uid);
}

TEST (TapRegistry, ARingContinuesItsCountAcrossOwners)
{
    auto registry = std::make_unique<TapRegistry>();
    uint64_t first = 0;
    registry->claim (first);

    std::vector<float> block (500, 0.25f);
    auto* ring = &registry->slot (0).ring;
    ring->write (block.data(), block.data(), 500);
    registry->release (0);

    uint64_t second = 0;
    registry->claim (second);
    EXPECT_EQ (ring->getWriteCount(), 500u);

    // The new owner's reader sees none of the last owner's audio, then only its own.
    std::vector<float> left (600, -1.0f), right (600, -1.0f);
    // Tells where in the running count the new owner's audio begins. Reading has to be given this
    // limit, because the ring still holds the 500 frames of 0.25 written before.
    const auto firstFrame = registry->slot (0).firstFrame.load();
    ring->readLatest (600, left.data(), right.data(), firstFrame);
    // The buffers were filled with -1, so 600 zeros show that each sample was written as silence
    // and none was left untouched.
    EXPECT_EQ (std::count (left.begin(), left.end(), 0.0f), 600);

    const std::vector<float> own (100, 0.5f);
    ring->write (own.data(), own.data(), 100);
    ring->readLatest (600, left.data(), right.data(), firstFrame);
    // The count is now 600, so the latest 600 frames start at frame 0. The first 500 belong to the
    // last owner and read as silence; the 100 after them are the new owner's 0.5.
    EXPECT_EQ (std::count (left.begin(), left.begin() + 500, 0.0f), 500);
    EXPECT_EQ (std::count (left.begin() + 500, left.end(), 0.5f), 100);
}

// A tap that takes a slot an analyzer was reading a moment ago is not linked until an analyzer reads it.
TEST (TapRegistry, ANewOwnerIsNotLinkedByItsPredecessorsAnalyzer)
{
    auto registry = std::make_unique<TapRegistry>();
    uint64_t first = 0;
    registry->claim (first);
    const auto now = juce::Time::getMillisecondCounter();
    registry->slot (0).lastReadMs.store (now);
    EXPECT_TRUE (registry->wasReadRecently (0, now));
    registry->release (0);

    uint64_t second = 0;
    ASSERT_EQ (registry->claim (second), 0);
    // The old stamp is only moments old, so this holds only because claiming the slot clears it.
    EXPECT_FALSE (registry->wasReadRecently (0, juce::Time::getMillisecondCounter()));
}

// Every instance of the module meets in the one process-wide registry.
TEST (TapRegistry, ATapClaimsItsSlotInTheProcessWideRegistry)
{
    TessaloomProcessor tap;
    ASSERT_GE (tap.getSlotIndex(), 0);
    EXPECT_TRUE (TapRegistry::instance().slot (tap.getSlotIndex()).active.load());
    EXPECT_EQ (TapRegistry::instance().slot (tap.getSlotIndex()).ownerUid.load(), tap.getUid());
}

// A name a writer left half written (it died, or another process scribbled on the count)
// neither blocks the next writer nor reads as a name; bytes that are no UTF-8 read as none.
TEST (TapRegistry, ANameLeftHalfWrittenOrInvalidNeitherBlocksNorReads)
{
    auto registry = std::make_unique<TapRegistry>();
    uint64_t uid = 0;
    const auto index = registry->claim (uid);
    auto& name = registry->slot (index).name;

    registry->setName (index, "Kick");
    // One extra step leaves the count as a writer that stopped halfway would, so readers take the
    // name as unfinished.
    name.sequence.fetch_add (1);
    juce::String read ("kept");
    EXPECT_FALSE (registry->readName (index, read));
    EXPECT_EQ (read, "kept") << "a failed read leaves the name shown";

    // The writer must not wait for the count to settle, since nobody is left to finish the earlier
    // write.
    registry->setName (index, "Snare");
    EXPECT_EQ (registry->getName (index), "Snare");

    name.words[0].store (0x00000000ff8080c3ull);
    name.length.store (4);
    EXPECT_FALSE (registry->readName (index, read));
    // A length above the maximum has to be refused before it is used to copy bytes out of the
    // slot.
    name.length.store (SlotName::kMaxBytes + 1);
    EXPECT_FALSE (registry->readName (index, read));

    // Also shows that a normal write recovers from the bad length; 40 characters are cut to the
    // maximum.
    registry->setName (index, juce::String::repeatedString ("x", 40));
    EXPECT_EQ (registry->getName (index).length(), SlotName::kMaxCharacters);
}

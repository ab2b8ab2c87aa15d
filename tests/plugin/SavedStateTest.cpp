/*
 * Exercises how a processor writes its state and reads it back, by comparing the saved tree, the
 * reloaded processor and its registry slot. Most tests follow one path: save a processor to a
 * block, or build or edit a ValueTree and stream it, then hand the bytes to setStateInformation
 * and read the getters. The helpers convert between block and tree, so a test can change one field
 * of a real state and leave the rest as saved. Several tests load more than once into the same
 * processor, and there each load starts from what the last one left.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::MemoryBlock saveState (TessaloomProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Bytes that do not parse give an invalid tree, which has no type and no properties, so a failed
// read shows up in the checks that follow.
juce::ValueTree parseState (const juce::MemoryBlock& block)
{
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

juce::MemoryBlock streamOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    // With false the stream replaces the block's contents instead of appending to them.
    juce::MemoryOutputStream stream (block, false);
    tree.writeToStream (stream);
    // The stream grows the block ahead of what it writes, and flushing trims it to the bytes
    // written. Without this the returned size could include spare bytes past the tree.
    stream.flush();
    return block;
}
} // namespace

TEST (SavedState, AFreshTapSavesItsIdentityAndTwentyParameters)
{
    TessaloomProcessor p;
    const auto tree = parseState (saveState (p));

    ASSERT_TRUE (tree.hasType ("Tessaloom"));
    ASSERT_EQ (tree.getNumProperties(), 8);
    // Properties are compared by position, so writing the same eight in another order fails too.
    const char* order[] = { "version", "uid", "name", "nameCustom", "colour", "colourCustom", "link", "ticked" };

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), order[i]);

    EXPECT_EQ (static_cast<int> (tree["version"]), 1);
    const auto uidText = tree["uid"].toString();
    // The uid is stored as hexadecimal text. getHexValue64 returns a signed value, and the cast
    // brings back the same 64 bits for comparison, even with the top bit set.
    EXPECT_EQ (static_cast<uint64_t> (uidText.getHexValue64()), p.getUid());
    EXPECT_TRUE (uidText.containsOnly ("0123456789abcdef") && ! uidText.startsWith ("0")) << uidText;
    EXPECT_EQ (tree["name"].toString(), "Tap 1");
    EXPECT_FALSE (static_cast<bool> (tree["nameCustom"]));
    EXPECT_EQ (static_cast<int> (tree["colour"]), 0);
    EXPECT_FALSE (static_cast<bool> (tree["colourCustom"])) << "the slot's colour, not one the user picked";
    EXPECT_EQ (tree["link"].toString(), "HOST");
    EXPECT_EQ (tree["ticked"].toString(), "");
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_TRUE (tree.getChild (0).hasType ("PARAMS"));
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 20);
}

TEST (SavedState, RoundTripRestoresParametersIdentityAndTickOrder)
{
    juce::MemoryBlock saved;
    uint64_t savedUid = 0;
    {
        // The source lives only inside this block. It is gone before the state is loaded, so no
        // live instance holds its uid and the restored one can take it over.
        TessaloomProcessor source;
        source.setParamPlain ("sens", 73.0f);
        source.setParamPlain ("integ", 5.0f);
        source.setTrackName ("Bass DI", true);
        source.setColour (6);
        // The larger uid is ticked first, so a list sorted by value would give "a1 c3" and fail
        // the check below.
        source.setTicked (0xc3, true);
        source.setTicked (0xa1, true);
        savedUid = source.getUid();
        saved = saveState (source);
        EXPECT_EQ (parseState (saved)["ticked"].toString(), "c3 a1");
    }

    TessaloomProcessor restored;
    restored.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_FLOAT_EQ (restored.getParameterState().getRawParameterValue ("sens")->load(), 73.0f);
    EXPECT_FLOAT_EQ (restored.getParameterState().getRawParameterValue ("integ")->load(), 5.0f);
    EXPECT_EQ (restored.getUid(), savedUid);
    EXPECT_EQ (restored.getTrackName(), "Bass DI");
    EXPECT_TRUE (restored.isNameCustom());
    EXPECT_EQ (restored.getColourIndex(), 6);
    EXPECT_TRUE (restored.isColourPicked());
    EXPECT_EQ (tickedSlots (restored)[0], 0xc3u);
    EXPECT_EQ (tickedSlots (restored)[1], 0xa1u);

    // The identity must also reach the shared registry, not just the processor's own getters. The
    // assertion stops the test before an index of -1 could be used to look up a slot.
    const auto index = restored.getSlotIndex();
    ASSERT_GE (index, 0);
    EXPECT_EQ (restored.getRegistry().slot (index).ownerUid.load(), savedUid);
    EXPECT_EQ (restored.getRegistry().getName (index), "Bass DI");
    EXPECT_EQ (restored.getRegistry().slot (index).colourIndex.load(), 6);
}

TEST (SavedState, TheSameStateLoadedTwiceGivesTheSecondInstanceAFreshUid)
{
    juce::MemoryBlock saved;
    uint64_t uid = 0;
    {
        TessaloomProcessor source;
        saved = saveState (source);
        uid = source.getUid();
    }

    TessaloomProcessor a, b;
    a.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    b.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_NE (a.getUid(), b.getUid());
    // The uids differ, so exactly one of the two instances carries the saved one.
    EXPECT_TRUE (a.getUid() == uid || b.getUid() == uid);
}

TEST (SavedState, RefusedStreamsChangeNothing)
{
    TessaloomProcessor p;
    p.setTrackName ("Keys", true);
    const auto before = saveState (p);

    // A well-formed tree with the wrong root type. Its uid would change the processor's identity
    // if properties were read before the type was checked.
    juce::ValueTree paramsAtRoot ("PARAMS");
    paramsAtRoot.setProperty ("uid", "abc", nullptr);
    const auto wrongRoot = streamOf (paramsAtRoot);

    const char sevenBytes[7] = { 1, 2, 3, 4, 5, 6, 7 };
    // Ten characters of text, and the other 54 bytes are zero.
    const char garbage[64] = { 'n', 'o', 't', ' ', 'a', ' ', 't', 'r', 'e', 'e' };

    // A null pointer with a non-zero size: the size alone must not lead to a read.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (sevenBytes, 7);
    p.setStateInformation (garbage, 64);
    p.setStateInformation (wrongRoot.getData(), static_cast<int> (wrongRoot.getSize()));

    // Whole saved blocks are compared, so a change to any saved field shows, and saving an
    // unchanged processor twice has to give identical bytes.
    EXPECT_EQ (saveState (p), before);
}

TEST (SavedState, LoadingFollowsTheFieldRules)
{
    TessaloomProcessor p;
    // Starts away from 0, so the clamped -1 below can be told apart from a colour that was never
    // loaded.
    p.setColour (4);

    juce::ValueTree root ("Tessaloom");
    root.setProperty ("uid", "0", nullptr);
    root.setProperty ("name", "Ignored", nullptr);
    root.setProperty ("nameCustom", false, nullptr);
    root.setProperty ("colour", -1, nullptr);
    root.setProperty ("ticked", "1 2 3 4 5 6 7 8 9", nullptr);
    const auto uid = p.getUid();
    const auto block = streamOf (root);
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_EQ (p.getTrackName(), "Tap 1") << "a name that was not typed is not restored";
    EXPECT_EQ (p.getColourIndex(), 0) << "-1 is clamped to 0";
    EXPECT_EQ (p.getUid(), uid) << "uid 0 keeps the current identity";
    EXPECT_EQ (tickedSlots (p)[7], 8u) << "tokens beyond the eighth are ignored";

    // The double space must not make an empty entry: 2e lands at index 1. Index 2 held 3 after the
    // first load and is now 0, so a load replaces the whole list.
    root.setProperty ("ticked", "1f  2e", nullptr);
    root.removeProperty ("colour", nullptr);
    const auto second = streamOf (root);
    p.setStateInformation (second.getData(), static_cast<int> (second.getSize()));
    EXPECT_EQ (tickedSlots (p)[0], 0x1fu);
    EXPECT_EQ (tickedSlots (p)[1], 0x2eu);
    EXPECT_EQ (tickedSlots (p)[2], 0u);
    EXPECT_EQ (p.getColourIndex(), 0) << "a missing colour leaves it unchanged";

    // Malformed hexadecimal: other characters are skipped, and a zero result
    // counts as absent (uid) or as an empty entry (ticked).
    root.setProperty ("uid", "zz-!", nullptr);
    // "g1" reads as 1, "zz" as 0 and "3x" as 3. The zero entry keeps its place, which is why 3
    // stays at index 2 instead of moving up.
    root.setProperty ("ticked", "g1 zz 3x", nullptr);
    // Past the top of the range, so it is clamped to 7. The NaN case further down relies on this
    // value still being there.
    root.setProperty ("colour", 12, nullptr);
    const auto third = streamOf (root);
    p.setStateInformation (third.getData(), static_cast<int> (third.getSize()));
    EXPECT_EQ (p.getUid(), uid);
    EXPECT_EQ (tickedSlots (p)[0], 0x1u);
    EXPECT_EQ (tickedSlots (p)[1], 0u);
    EXPECT_EQ (tickedSlots (p)[2], 0x3u);
    EXPECT_EQ (p.getColourIndex(), 7);

    // Names and colours by the panel's rules, whatever the state says.
    struct NameCase
    {
        juce::String name;
        bool custom;
        juce::String kept;
        bool keptCustom;
    };

    // A kept name has at most 24 characters, with inner line breaks and tabs turned into spaces.
    // Trimming comes before the cut, or "Kick" would be lost behind 1,200,000 blanks, and again
    // after it: the 23 letters up to "w" are followed by a break as the 24th character, which must
    // not survive as a trailing space. A name with nothing left falls back to "Tap 1" and clears
    // the custom flag, although the state sets it.
    const NameCase names[] {
        { juce::String::repeatedString ("x", 100000), true, juce::String::repeatedString ("x", 24), true },
        { juce::String::repeatedString (" \t\n", 400000) + "Kick" + juce::String::repeatedString ("\r", 400000), true, "Kick", true },
        { "Overhead L and R, room mic\tsoft", true, "Overhead L and R, room m", true },
        { "abcdefghijklmnopqrstuvw\n" + juce::String::repeatedString ("y", 1000), true, "abcdefghijklmnopqrstuvw", true },
        { "   ", true, "Tap 1", false },
        { "", true, "Tap 1", false },
        { "Lead\nVocal\t2", true, "Lead Vocal 2", true },
        { "  Bass  ", true, "Bass", true },
    };

    for (const auto& test : names)
    {
        root.setProperty ("name", test.name, nullptr);
        root.setProperty ("nameCustom", test.custom, nullptr);
        const auto named = streamOf (root);
        p.setStateInformation (named.getData(), static_cast<int> (named.getSize()));
        EXPECT_EQ (p.getTrackName(), test.kept) << test.name.substring (0, 30);
        EXPECT_EQ (p.isNameCustom(), test.keptCustom) << test.name.substring (0, 30);
    }

    // The order matters, because non-finite values keep the colour from the load before. NaN keeps
    // the 7 set earlier, and infinity keeps the 3 from the row before it, where clamping would
    // give 7. Huge finite values do clamp, to 7 and 0.
    for (const auto& [colour, kept] : { std::pair<double, int> { std::nan (""), 7 }, { 1e300, 7 }, { -1e300, 0 }, { 3.0, 3 }, { HUGE_VAL, 3 } })
    {
        root.setProperty ("colour", colour, nullptr);
        const auto coloured = streamOf (root);
        p.setStateInformation (coloured.getData(), static_cast<int> (coloured.getSize()));
        EXPECT_EQ (p.getColourIndex(), kept) << colour;
    }

    // A uid listed twice is ticked once: the repeat is an empty entry.
    root.setProperty ("ticked", "a1 a1 b2 a1", nullptr);
    const auto fourth = streamOf (root);
    p.setStateInformation (fourth.getData(), static_cast<int> (fourth.getSize()));
    EXPECT_EQ (tickedSlots (p), (std::vector<uint64_t> { 0xa1, 0, 0xb2, 0, 0, 0, 0, 0 }));
}

TEST (SavedState, ASavedColourFollowsTheHostUnlessTheUserPickedIt)
{
    juce::AudioProcessor::TrackProperties red;
    red.colour = juce::Colour (0xffff0000);

    struct Case
    {
        const char* label;
        juce::var colourCustom; // void: the property is absent, as in an older build's state
        bool picked;
        // Opaque red from the host is expected to give index 1, so 1 means the host's colour won
        // and 4 means the saved one stayed.
        int afterHostColour;
    };

    const Case cases[] {
        { "the slot's colour", false, false, 1 },
        { "picked", true, true, 4 },
        { "an older build's state", juce::var(), true, 4 },
    };

    for (const auto& test : cases)
    {
        // A new processor for each case, so a picked colour cannot carry over into the next.
        TessaloomProcessor p;
        auto root = parseState (saveState (p));
        root.setProperty ("colour", 4, nullptr);

        // The property is removed rather than set to void, since a void value would still leave it
        // present in the tree.
        if (test.colourCustom.isVoid())
            root.removeProperty ("colourCustom", nullptr);
        else
            root.setProperty ("colourCustom", test.colourCustom, nullptr);

        const auto block = streamOf (root);
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (p.getColourIndex(), 4) << test.label;
        EXPECT_EQ (p.isColourPicked(), test.picked) << test.label;
        // Saving again must write the flag as it was understood: a state that came without it is
        // saved with true.
        EXPECT_EQ (static_cast<bool> (parseState (saveState (p))["colourCustom"]), test.picked) << test.label;

        p.updateTrackProperties (red);
        // The timer step is run by hand after the host's properties arrive, so the result does not
        // depend on a running message loop.
        p.timerCallback();
        EXPECT_EQ (p.getColourIndex(), test.afterHostColour) << test.label;
    }
}

TEST (SavedState, ATapStateLoadedAsAnalyzerRegistersNoSlot)
{
    juce::MemoryBlock saved;
    {
        TessaloomProcessor tap;
        // The role is set before saving, so the state itself carries it and the second processor
        // changes role only through the load.
        tap.setParamPlain ("role", 1.0f);
        saved = saveState (tap);
    }

    TessaloomProcessor p;
    p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    // -1 means no slot is held, and it is expected as soon as the load returns, without a timer
    // step.
    EXPECT_EQ (p.getSlotIndex(), -1);
    EXPECT_TRUE (TessaloomProcessor::isOn (p.getLiveValues().role));
}

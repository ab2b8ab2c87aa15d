#include "plugin/StateStreamCheck.h"
#include "plugin/TessaloomProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint8_t> bytesOf (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const uint8_t*> (block.getData());
    return { p, p + block.getSize() };
}

std::vector<uint8_t> savedState()
{
    TessaloomProcessor p;
    p.setTicked (0xabc, true);
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return bytesOf (block);
}

bool check (const std::vector<uint8_t>& bytes)
{
    return isWellFormedTreeStream (bytes.data(), bytes.size());
}
} // namespace

TEST (StateStreamCheck, AcceptsWhatTheProcessorAndJuceWrite)
{
    EXPECT_TRUE (check (savedState()));

    juce::ValueTree tree ("T");
    tree.setProperty ("i", 7, nullptr);
    tree.setProperty ("l", juce::int64 (1) << 40, nullptr);
    tree.setProperty ("d", 0.5, nullptr);
    tree.setProperty ("b", true, nullptr);
    tree.setProperty ("s", "text", nullptr);
    tree.setProperty ("a", juce::Array<juce::var> { 1, "x", juce::Array<juce::var> { 2.0 } }, nullptr);
    tree.setProperty ("m", juce::MemoryBlock ("bin", 3), nullptr);
    tree.appendChild (juce::ValueTree ("Child"), nullptr);
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    tree.writeToStream (stream);
    stream.flush();
    EXPECT_TRUE (check (bytesOf (block)));
}

TEST (StateStreamCheck, RejectsEveryTruncation)
{
    const auto full = savedState();

    for (size_t length = 0; length < full.size(); ++length)
        ASSERT_FALSE (check ({ full.begin(), full.begin() + static_cast<std::ptrdiff_t> (length) })) << length;
}

// Compressed ints are a size byte (bit 7: negative) and that many little-endian bytes.
TEST (StateStreamCheck, RejectsCountsLengthsAndTextBeyondTheData)
{
    // type "T", then a property count of 0x7fffffff
    EXPECT_FALSE (check ({ 'T', 0, 4, 0xff, 0xff, 0xff, 0x7f, 0 }));
    // no properties, then 2^31 - 1 children
    EXPECT_FALSE (check ({ 'T', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f }));
    // a negative child count
    EXPECT_FALSE (check ({ 'T', 0, 0, 0x81, 5 }));
    // one property "p" whose binary value claims 2 GB
    EXPECT_FALSE (check ({ 'T', 0, 1, 1, 'p', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8, 0 }));
    // a compressed int wider than four bytes
    EXPECT_FALSE (check ({ 'T', 0, 5, 1, 1, 1, 1, 1 }));
    // an empty type, or an empty property name
    EXPECT_FALSE (check ({ 0, 0, 0 }));
    EXPECT_FALSE (check ({ 'T', 0, 1, 1, 0, 1, 1, 3, 0 }));
    // broken UTF-8 in a type, a name or a string value
    EXPECT_FALSE (check ({ 'T', 0xe0, 0, 0, 0 }));
    EXPECT_FALSE (check ({ 'T', 0, 1, 1, 'p', 0xc3, 0, 1, 1, 3, 0 }));
    EXPECT_FALSE (check ({ 'T', 0, 1, 1, 'p', 0, 1, 4, 5, 'a', 0xf0, 0, 0 }));
    // the same name twice in one tree
    EXPECT_FALSE (check ({ 'T', 0, 1, 2, 'p', 0, 1, 1, 3, 'p', 0, 1, 1, 3, 0 }));
    EXPECT_TRUE (check ({ 'T', 0, 1, 2, 'p', 0, 1, 1, 3, 'q', 0, 1, 1, 3, 0 }));
    // the same trees, well formed
    EXPECT_TRUE (check ({ 'T', 0, 1, 1, 'p', 0, 1, 1, 3, 0 }));
    EXPECT_TRUE (check ({ 'T', 0, 1, 1, 'p', 0, 1, 4, 5, 0xc3, 0xa9, 0, 0 }));
    EXPECT_TRUE (check ({ 'T', 0, 0, 0 }));
}

TEST (StateStreamCheck, RejectsNestingDeepEnoughToExhaustTheStack)
{
    std::vector<uint8_t> deep;

    for (int level = 0; level < 100000; ++level)
        deep.insert (deep.end(), { 'T', 0, 0, 1, 1 });

    deep.insert (deep.end(), { 'T', 0, 0, 0 });
    EXPECT_FALSE (check (deep));
}

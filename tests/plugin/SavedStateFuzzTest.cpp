#include "ProcessorTestSupport.h"
#include "plugin/StateStreamCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes saveState (TessaloomProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

/** Damage of the kinds a disk, a host or a bad copy does to a saved project. */
Bytes mutate (Bytes bytes, juce::Random& random)
{
    const auto edits = 1 + random.nextInt (4);

    for (int e = 0; e < edits && ! bytes.empty(); ++e)
    {
        const auto at = static_cast<size_t> (random.nextInt (static_cast<int> (bytes.size())));

        switch (random.nextInt (7))
        {
            case 0: bytes[at] ^= static_cast<uint8_t> (1 << random.nextInt (8)); break;
            case 1: bytes[at] = static_cast<uint8_t> (random.nextInt (256)); break;
            case 2: bytes.resize (at); break;
            case 3: bytes.insert (bytes.begin() + static_cast<std::ptrdiff_t> (at), static_cast<uint8_t> (random.nextInt (256))); break;
            case 4: bytes.erase (bytes.begin() + static_cast<std::ptrdiff_t> (at)); break;
            case 5: // a huge compressed count
                bytes.insert (bytes.begin() + static_cast<std::ptrdiff_t> (at), { 4, 0xff, 0xff, 0xff, 0x7f });
                break;
            default: // a copied run of the stream, as a bad splice leaves
            {
                const auto from = static_cast<size_t> (random.nextInt (static_cast<int> (bytes.size())));
                const auto length = std::min<size_t> (bytes.size() - from, static_cast<size_t> (1 + random.nextInt (32)));
                const Bytes run (bytes.begin() + static_cast<std::ptrdiff_t> (from), bytes.begin() + static_cast<std::ptrdiff_t> (from + length));
                bytes.insert (bytes.begin() + static_cast<std::ptrdiff_t> (at), run.begin(), run.end());
                break;
            }
        }
    }

    return bytes;
}

Bytes noise (juce::Random& random)
{
    Bytes bytes (static_cast<size_t> (random.nextInt (200)));

    for (auto& b : bytes)
        b = static_cast<uint8_t> (random.nextInt (256));

    // Half of the noise starts like a real state, to get past the type check.
    if (random.nextBool() && bytes.size() > 10)
        std::memcpy (bytes.data(), "Tessaloom", 10);

    return bytes;
}

/** What a full load of a stream must have set, read from the tree itself. */
void expectFullLoad (TessaloomProcessor& p, const juce::ValueTree& root)
{
    if (root.hasProperty ("colour"))
    {
        EXPECT_EQ (p.colourIndex.load(), juce::jlimit (0, 7, static_cast<int> (root["colour"])));
    }

    EXPECT_EQ (p.nameCustom, static_cast<bool> (root["nameCustom"]));

    juce::StringArray tokens;
    tokens.addTokens (root["ticked"].toString(), " ", {});
    tokens.removeEmptyStrings();

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (p.tickedOwners[static_cast<size_t> (i)].load(),
                   i < tokens.size() ? static_cast<uint64_t> (tokens[i].getHexValue64()) : 0u);

    for (const auto& param : root.getChildWithName ("PARAMS"))
    {
        auto* parameter = p.parameters.getParameter (param["id"].toString());
        const auto value = static_cast<float> (param["value"]);

        if (parameter == nullptr || ! std::isfinite (value) || ! param.hasProperty ("value"))
            continue;

        const auto& range = parameter->getNormalisableRange();
        EXPECT_NEAR (range.convertFrom0to1 (parameter->getValue()), range.snapToLegalValue (value), 1e-3f * (range.end - range.start))
            << param["id"].toString();
    }

    for (auto* parameter : p.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}
} // namespace

// Thousands of damaged and random streams: none may crash, leak or half-load.
// Each either changes nothing at all or is a complete load of what it holds.
TEST (SavedStateFuzz, DamagedStreamsLoadFullyOrNotAtAll)
{
    juce::Random random (20261215);
    std::vector<Bytes> seeds;
    {
        TessaloomProcessor source;
        seeds.push_back (saveState (source));
        source.setTrackName ("Overheads", true);
        source.setColour (5);
        source.setTicked (0x1234, true);
        source.setTicked (0xfeedbeef, true);
        source.setParamPlain ("trim", -4.5f);
        source.setParamPlain ("integ", 5.0f);
        seeds.push_back (saveState (source));
    }

    TessaloomProcessor p;
    int refused = 0, loaded = 0;

    for (int iteration = 0; iteration < 20000; ++iteration)
    {
        const auto bytes = iteration % 5 == 4 ? noise (random)
                                              : mutate (seeds[static_cast<size_t> (iteration % 2)], random);
        const auto before = saveState (p);
        p.setStateInformation (bytes.empty() ? nullptr : bytes.data(), static_cast<int> (bytes.size()));

        const auto wellFormed = bytes.size() >= 8 && isWellFormedTreeStream (bytes.data(), bytes.size());
        const auto root = wellFormed ? juce::ValueTree::readFromData (bytes.data(), bytes.size()) : juce::ValueTree();

        if (root.isValid() && root.hasType ("Tessaloom"))
        {
            ++loaded;
            expectFullLoad (p, root);
        }
        else
        {
            ++refused;
            ASSERT_EQ (saveState (p), before) << "iteration " << iteration;
        }

        if (HasFailure())
            FAIL() << "iteration " << iteration;
    }

    EXPECT_GT (loaded, 1000);
    EXPECT_GT (refused, 1000);
}

TEST (SavedStateFuzz, NonFiniteParameterValuesKeepTheCurrentValue)
{
    TessaloomProcessor p;
    p.setParamPlain ("trim", -3.0f);

    juce::ValueTree root ("Tessaloom");
    juce::ValueTree params ("PARAMS");
    for (const auto& [id, value] : { std::pair<const char*, juce::var> { "trim", std::numeric_limits<double>::quiet_NaN() },
                                     { "integ", std::numeric_limits<double>::infinity() },
                                     { "sens", "1e999" },
                                     { "range", 30.0 } })
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", value, nullptr);
        params.appendChild (param, nullptr);
    }
    root.appendChild (params, nullptr);

    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream stream (block, false);
        root.writeToStream (stream);
    }
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    EXPECT_FLOAT_EQ (p.live.trim->load(), -3.0f);
    EXPECT_FLOAT_EQ (p.live.integ->load(), 3.0f);
    EXPECT_FLOAT_EQ (p.live.sens->load(), 50.0f);
    EXPECT_FLOAT_EQ (p.live.range->load(), 30.0f);
}

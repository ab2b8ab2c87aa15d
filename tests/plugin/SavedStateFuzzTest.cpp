#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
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

/** A value of a tree as the binary stream holds it: the types a state is written with, each kept
    apart, and anything else as "other". */
struct StreamValue
{
    enum class Kind { none, integer, boolean, real, text, other } kind = Kind::none;
    double number = 0.0;
    std::string text;

    bool isNumber() const { return kind == Kind::integer || kind == Kind::real || kind == Kind::boolean; }
};

struct StreamTree
{
    std::string type;
    std::vector<std::pair<std::string, StreamValue>> properties;
    std::vector<StreamTree> children;

    /** The property's value; none when it is missing or named twice (the stream is then ambiguous). */
    StreamValue get (const std::string& name) const
    {
        const StreamValue* found = nullptr;
        for (const auto& [key, value] : properties)
            if (key == name)
            {
                if (found != nullptr)
                    return {};
                found = &value;
            }
        return found != nullptr ? *found : StreamValue {};
    }
};

/** A reader of the binary tree format of the test's own, as lenient as the format allows: one
    tree from the start of the bytes, trailing bytes ignored. No answer when the bytes hold none. */
class StreamParser
{
public:
    StreamParser (const Bytes& b) : bytes (b) {}

    std::optional<StreamTree> tree (int depth = 0)
    {
        StreamTree t;
        int64_t properties = 0, children = 0;

        if (depth > 64 || ! string (t.type) || ! compressed (properties) || properties < 0)
            return std::nullopt;

        for (int64_t i = 0; i < properties; ++i)
        {
            std::string name;
            StreamValue value;
            if (! string (name) || ! var (value))
                return std::nullopt;
            t.properties.emplace_back (name, value);
        }

        if (! compressed (children) || children < 0)
            return std::nullopt;

        for (int64_t i = 0; i < children; ++i)
        {
            auto child = tree (depth + 1);
            if (! child)
                return std::nullopt;
            t.children.push_back (std::move (*child));
        }

        return t;
    }

private:
    const Bytes& bytes;
    size_t at = 0;

    bool take (size_t n, const uint8_t*& start)
    {
        if (n > bytes.size() - at)
            return false;
        start = bytes.data() + at;
        at += n;
        return true;
    }

    bool compressed (int64_t& value)
    {
        const uint8_t* p = nullptr;
        if (! take (1, p))
            return false;
        const auto size = *p & 0x7f;
        const auto negative = (*p & 0x80) != 0;
        if (size > 4 || ! take (static_cast<size_t> (size), p))
            return false;
        uint32_t magnitude = 0;
        for (int i = 0; i < size; ++i)
            magnitude |= static_cast<uint32_t> (p[i]) << (8 * i);
        value = static_cast<int32_t> (magnitude);
        value = negative ? -value : value;
        return true;
    }

    static uint64_t littleEndian64 (const uint8_t* p)
    {
        uint64_t raw = 0;
        for (int i = 0; i < 8; ++i)
            raw |= static_cast<uint64_t> (p[i]) << (8 * i);
        return raw;
    }

    bool string (std::string& text)
    {
        const auto end = std::find (bytes.begin() + static_cast<std::ptrdiff_t> (at), bytes.end(), uint8_t { 0 });
        if (end == bytes.end())
            return false;
        text.assign (bytes.begin() + static_cast<std::ptrdiff_t> (at), end);
        at = static_cast<size_t> (end - bytes.begin()) + 1;
        return true;
    }

    bool var (StreamValue& value)
    {
        int64_t size = 0;
        const uint8_t* p = nullptr;
        if (! compressed (size))
            return false;
        if (size <= 0)
            return true;
        if (! take (1, p))
            return false;

        switch (*p)
        {
            case 1: // int32: four bytes, whatever the size says
                if (! take (4, p))
                    return false;
                value.kind = StreamValue::Kind::integer;
                value.number = static_cast<int32_t> (static_cast<uint32_t> (p[0]) | static_cast<uint32_t> (p[1]) << 8
                                                     | static_cast<uint32_t> (p[2]) << 16 | static_cast<uint32_t> (p[3]) << 24);
                return true;
            case 2: case 3:
                value.kind = StreamValue::Kind::boolean;
                value.number = *p == 2 ? 1.0 : 0.0;
                return true;
            case 4: // double, little-endian
            {
                if (! take (8, p))
                    return false;
                const auto raw = littleEndian64 (p);
                std::memcpy (&value.number, &raw, 8);
                value.kind = StreamValue::Kind::real;
                return true;
            }
            case 5: // text and its terminator
                if (! take (static_cast<size_t> (size - 1), p))
                    return false;
                value.kind = StreamValue::Kind::text;
                value.text.assign (p, std::find (p, p + size - 1, uint8_t { 0 }));
                return true;
            case 6: // int64, little-endian
            {
                if (! take (8, p))
                    return false;
                value.kind = StreamValue::Kind::integer;
                value.number = static_cast<double> (static_cast<int64_t> (littleEndian64 (p)));
                return true;
            }
            case 7: // an array: a count, then its values
            {
                int64_t count = 0;
                StreamValue element;
                if (! compressed (count) || count < 0)
                    return false;
                for (int64_t i = 0; i < count; ++i)
                    if (! var (element))
                        return false;
                value.kind = StreamValue::Kind::other;
                return true;
            }
            default:
                value.kind = StreamValue::Kind::other;
                return take (static_cast<size_t> (size - 1), p);
        }
    }
};

std::optional<StreamTree> parse (const Bytes& bytes)
{
    return StreamParser (bytes).tree();
}

/** A number written as lowercase or uppercase hexadecimal digits only, 1 to 16 of them. */
std::optional<uint64_t> hexNumber (const std::string& text)
{
    if (text.empty() || text.size() > 16 || text.find_first_not_of ("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return std::stoull (text, nullptr, 16);
}

/** After a load that changed the instance, the instance must hold everything the stream says:
    each parameter the stream gives a number finite as a float (within the parameter's range), the rest as
    before; the uid, colour, name and ticked list where the stream gives them in the form the
    plug-in writes them. Fields in other forms are not judged. */
void expectEverythingTheStreamSays (TessaloomProcessor& p, const StreamTree& stream, const StreamTree& before, const StreamTree& after)
{
    using Kind = StreamValue::Kind;
    const auto paramsOf = [] (const StreamTree& tree)
    {
        std::map<std::string, std::vector<double>> values;
        for (const auto& child : tree.children)
            if (child.type == "PARAMS")
                for (const auto& param : child.children)
                    if (const auto id = param.get ("id"); id.kind == Kind::text)
                        if (const auto value = param.get ("value"); value.isNumber() && std::isfinite (static_cast<float> (value.number)))
                            values[id.text].push_back (value.number);
        return values;
    };

    const auto loaded = paramsOf (stream), was = paramsOf (before), now = paramsOf (after);
    const auto streamHasParams = std::count_if (stream.children.begin(), stream.children.end(),
                                                [] (const StreamTree& c) { return c.type == "PARAMS"; });

    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID().toStdString();
        const auto& range = ranged->getNormalisableRange();
        ASSERT_EQ (now.count (id), 1u) << id;

        auto expected = was.at (id).front();
        if (const auto given = loaded.find (id); streamHasParams == 1 && given != loaded.end() && given->second.size() == 1)
            expected = range.snapToLegalValue (static_cast<float> (juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), given->second.front())));
        else if (streamHasParams == 1 && given != loaded.end())
            continue;  // named twice: either may win

        EXPECT_NEAR (now.at (id).front(), expected, 1e-3 * (range.end - range.start)) << id;
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << id;
    }

    if (const auto uid = stream.get ("uid"); uid.kind == Kind::text)
    {
        if (const auto value = hexNumber (uid.text); value && *value != 0)
        {
            EXPECT_EQ (p.getUid(), *value);
        }
    }

    if (const auto colour = stream.get ("colour"); colour.kind == Kind::integer)
    {
        EXPECT_EQ (p.getColourIndex(), static_cast<int> (juce::jlimit (0.0, 7.0, colour.number)));
    }

    // A typed name by the panel's rules: one line (control characters as spaces), trimmed, at most
    // 24 characters; none left is no typed name.
    const auto custom = stream.get ("nameCustom"), name = stream.get ("name");
    if (custom.kind == Kind::boolean && custom.number != 0.0 && name.kind == Kind::text)
    {
        const auto given = juce::String::fromUTF8 (name.text.data(), static_cast<int> (name.text.size()));
        juce::String oneLine;
        for (auto c = given.getCharPointer(); ! c.isEmpty(); ++c)
            oneLine += (*c < 0x20 || *c == 0x7f) ? juce::juce_wchar (' ') : *c;

        const auto kept = oneLine.trim().substring (0, 24).trim();
        EXPECT_EQ (p.isNameCustom(), kept.isNotEmpty());

        if (kept.isNotEmpty())
        {
            EXPECT_EQ (after.get ("name").text, kept.toStdString());
        }
    }

    // Uids separated by spaces, as the plug-in writes them.
    if (const auto ticked = stream.get ("ticked"); ticked.kind == Kind::text && ticked.text.find_first_of ("\t\n\r\v\f") == std::string::npos)
    {
        std::vector<uint64_t> expected;
        bool plain = true;
        std::istringstream tokens (ticked.text);
        for (std::string token; tokens >> token;)
        {
            const auto value = hexNumber (token);
            plain = plain && value.has_value();
            expected.push_back (value.value_or (0));
        }

        // A uid listed again is an empty entry.
        for (size_t i = 0; i < expected.size(); ++i)
            if (std::find (expected.begin(), expected.begin() + static_cast<std::ptrdiff_t> (i), expected[i]) != expected.begin() + static_cast<std::ptrdiff_t> (i))
                expected[i] = 0;

        for (size_t i = 0; plain && i < 8; ++i)
            EXPECT_EQ (tickedSlots (p)[i], i < expected.size() ? expected[i] : 0u) << "ticked " << i;
    }
}
} // namespace

// Thousands of damaged and random streams: none may crash, leak or half-load. Each load
// either leaves the saved state byte for byte as it was, or the instance then holds all the
// stream says, read by a reader of the test's own.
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

    // The seeds themselves load whole (into an instance alone in the process, which keeps their uid).
    for (const auto& seed : seeds)
    {
        TessaloomProcessor fresh;
        const auto before = saveState (fresh);
        fresh.setStateInformation (seed.data(), static_cast<int> (seed.size()));
        expectEverythingTheStreamSays (fresh, *parse (seed), *parse (before), *parse (saveState (fresh)));
    }

    TessaloomProcessor p;
    int unchanged = 0, loaded = 0;

    for (int iteration = 0; iteration < 20000; ++iteration)
    {
        const auto bytes = iteration % 5 == 4 ? noise (random)
                                              : mutate (seeds[static_cast<size_t> (iteration % 2)], random);
        const auto before = saveState (p);
        p.setStateInformation (bytes.empty() ? nullptr : bytes.data(), static_cast<int> (bytes.size()));
        const auto after = saveState (p);

        if (after == before)
        {
            ++unchanged;
            continue;
        }

        ++loaded;
        const auto stream = parse (bytes);
        ASSERT_TRUE (stream.has_value() && stream->type == "Tessaloom") << "iteration " << iteration << ": changed by a stream that holds no state";
        expectEverythingTheStreamSays (p, *stream, *parse (before), *parse (after));

        if (HasFailure())
            FAIL() << "iteration " << iteration;
    }

    EXPECT_GT (loaded, 1000);
    EXPECT_GT (unchanged, 1000);

}

// Values the plug-in never writes keep the current value: non-finite ones, text, and an entry
// with no value at all (which JUCE alone would read as 0). A number between a choice's steps is
// held, and saved again, as the step the parameter takes.
TEST (SavedStateFuzz, DamagedParameterValuesKeepTheCurrentValue)
{
    TessaloomProcessor p;
    p.setParamPlain ("trim", -3.0f);
    p.setParamPlain ("floor", -60.0f);

    juce::ValueTree root ("Tessaloom");
    juce::ValueTree params ("PARAMS");
    for (const auto& [id, value] : { std::pair<const char*, juce::var> { "trim", std::numeric_limits<double>::quiet_NaN() },
                                     { "integ", std::numeric_limits<double>::infinity() },
                                     { "sens", "1e999" },
                                     { "drange", "2" },
                                     { "floor", juce::var() },
                                     { "audMode", 1.125 },
                                     { "range", 30.0 } })
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        if (! value.isVoid())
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

    EXPECT_FLOAT_EQ (p.getLiveValues().trim->load(), -3.0f);
    EXPECT_FLOAT_EQ (p.getParameterState().getRawParameterValue ("integ")->load(), 3.0f);
    EXPECT_FLOAT_EQ (p.getParameterState().getRawParameterValue ("sens")->load(), 50.0f);
    EXPECT_FLOAT_EQ (p.getParameterState().getRawParameterValue ("drange")->load(), 1.0f);
    EXPECT_FLOAT_EQ (p.getParameterState().getRawParameterValue ("floor")->load(), -60.0f);
    EXPECT_FLOAT_EQ (p.getLiveValues().audMode->load(), 1.0f);
    EXPECT_FLOAT_EQ (p.getParameterState().getRawParameterValue ("range")->load(), 30.0f);

    const auto bytes = saveState (p);
    const auto saved = juce::ValueTree::readFromData (bytes.data(), bytes.size());
    EXPECT_EQ (static_cast<double> (saved.getChildWithName ("PARAMS").getChildWithProperty ("id", "audMode")["value"]), 1.0);
}

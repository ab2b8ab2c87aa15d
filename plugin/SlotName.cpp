#include "plugin/SlotName.h"

#include <cstring>
#include <thread>

namespace
{
constexpr int kPatientWrites = 1000;
} // namespace

void SlotName::write (const juce::String& name) noexcept
{
    const auto* utf8 = name.toRawUTF8();
    auto size = std::strlen (utf8);

    // Cut before a continuation byte, never inside a character.
    if (size > kMaxBytes)
    {
        size = kMaxBytes;

        while (size > 0 && (static_cast<unsigned char> (utf8[size]) & 0xc0) == 0x80)
            --size;
    }

    std::array<uint64_t, kMaxBytes / 8> packed {};
    std::memcpy (packed.data(), utf8, size);

    // Another writer (a process that took the slot over) is waited out, briefly: writers
    // are message threads, each store a few dozen words. A count left odd for longer is a
    // writer that died mid-write, or bytes another process scribbled: it is taken over, odd.
    auto expected = sequence.load();

    for (int attempt = 0;; ++attempt)
    {
        if ((expected & 1u) == 0 && sequence.compare_exchange_weak (expected, expected + 1))
            break;

        if ((expected & 1u) != 0 && attempt >= kPatientWrites && sequence.compare_exchange_weak (expected, expected + 2))
        {
            ++expected;
            break;
        }

        std::this_thread::yield();
        expected = sequence.load();
    }

    length.store (static_cast<uint32_t> (size));

    for (size_t i = 0; i < words.size(); ++i)
        words[i].store (packed[i]);

    sequence.store (expected + 2);
}

bool SlotName::read (juce::String& name) const
{
    std::array<uint64_t, kMaxBytes / 8> packed {};
    uint32_t size = 0;
    bool whole = false;

    for (int attempt = 0; attempt < 4 && ! whole; ++attempt)
    {
        const auto before = sequence.load();

        if ((before & 1u) != 0)
            continue;

        size = length.load();

        for (size_t i = 0; i < words.size(); ++i)
            packed[i] = words[i].load();

        whole = sequence.load() == before;
    }

    if (! whole || size > kMaxBytes)
        return false;

    char text[kMaxBytes + 1] {};
    std::memcpy (text, packed.data(), size);

    if (std::strlen (text) != size || ! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size)))
        return false;

    // One line of printable text, as the tap itself would have stored it.
    juce::String oneLine;

    for (auto p = juce::CharPointer_UTF8 (text); ! p.isEmpty(); ++p)
        oneLine += (*p < 0x20 || *p == 0x7f) ? juce::juce_wchar (' ') : *p;

    name = oneLine.substring (0, kMaxCharacters);
    return true;
}

#include "tools/cli/AiffSafeStream.h"

#include "tools/cli/WavLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace tsl::cli
{
namespace
{
/** An IEEE 754 80-bit extended float, big-endian, as AIFF stores its sample rate. */
double extendedToDouble (const juce::uint8* bytes) noexcept
{
    const int exponent = ((bytes[0] & 0x7f) << 8) | bytes[1];
    juce::uint64 mantissa = 0;

    for (int i = 2; i < 10; ++i)
        mantissa = (mantissa << 8) | bytes[i];

    if (exponent == 0x7fff)
        return std::numeric_limits<double>::infinity();

    const auto magnitude = std::ldexp (static_cast<double> (mantissa), exponent - 16383 - 63);
    return (bytes[0] & 0x80) != 0 ? -magnitude : magnitude;
}
} // namespace

AiffSafeStream::AiffSafeStream (const juce::File& file) : ChunkHidingStream (file)
{
    if (source.failedToOpen())
        return;

    // The chunks follow the 12-byte FORM header, each an id, a big-endian size and its data.
    const auto size = source.getTotalLength();

    for (juce::int64 at = 12; at + 8 <= size;)
    {
        char id[4] {};
        source.setPosition (at);

        if (source.read (id, 4) != 4)
            break;

        const auto length = static_cast<juce::int64> (static_cast<juce::uint32> (source.readIntBigEndian()));

        if (std::equal (id, id + 4, "cate"))
            hideChunkAt (at);

        // COMM: channels (2), frames (4), sample size (2), then the rate as an 80-bit float.
        if (std::equal (id, id + 4, "COMM") && length >= 18 && damageText.isEmpty())
        {
            juce::uint8 rate[10] {};
            source.setPosition (at + 16);

            if (source.read (rate, 10) == 10)
                if (const auto hz = extendedToDouble (rate); ! (hz >= kMinSampleRate && hz <= kMaxSampleRate))
                    damageText = "says its sample rate is " + sampleRateText (hz) + ": this program reads stems from 8 kHz to 768 kHz";
        }

        // Only the audio may claim more than the file holds (cut short).
        if (! std::equal (id, id + 4, "SSND") && damageText.isEmpty() && at + 8 + length - size > kMaxChunkOverrun)
        {
            juce::String name;
            for (const auto c : id)
                if (std::isalnum (static_cast<unsigned char> (c)) != 0 && static_cast<unsigned char> (c) < 0x80)
                    name << juce::String::charToString (static_cast<juce::juce_wchar> (c));

            damageText = "is damaged: its " + (name.isEmpty() ? juce::String ("unnamed") : "\"" + name + "\"") + " chunk claims "
                       + juce::String (length) + " bytes, more than the whole file holds";
        }

        at += 8 + length + (length & 1);
    }

    source.setPosition (0);
}

bool AiffSafeStream::isAiff (const juce::File& file)
{
    juce::FileInputStream head (file);
    char form[12] {};
    return head.read (form, 12) == 12 && std::equal (form, form + 4, "FORM")
        && (std::equal (form + 8, form + 12, "AIFF") || std::equal (form + 8, form + 12, "AIFC"));
}

} // namespace tsl::cli

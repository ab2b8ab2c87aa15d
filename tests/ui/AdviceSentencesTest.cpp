/*
 * Pins down the exact English that the advice code makes from a flagged band: the track labels,
 * the short caption and the full sentence. Every test reads the same small track table, in which
 * three slots carry names and the others are left as constructed. The sentence test runs a table
 * of cases, each pairing one band with both texts expected for it, so a change of wording,
 * rounding or threshold shows up as a failure that names its case.
 */
#include "ui/screen/AdviceSentences.h"

#include <gtest/gtest.h>

namespace
{
using namespace tsl::ui;

// Slot indices into the track table. Slot 4 gets no name in namedTracks(), so its label has to
// fall back on its number.
constexpr int kick = 0, bass = 1, keys = 2, unnamed = 4;

TrackTable namedTracks()
{
    TrackTable tracks;
    tracks[kick].name = "Kick";
    tracks[bass].name = "Bass";
    tracks[keys].name = "Keys";
    return tracks;
}

// A masker of -1 stands for all the other tracks together, and fraction is a ratio, so 0.42 reads
// as 42%. The cases below expect side 1 to suggest a low-pass at the low edge, -1 a high-pass at
// the high edge, and 0 neither.
tsl::FlaggedBand entry (int masked, int masker, float low, float high, float peak, float fraction, int8_t side = 0, bool sameLevel = false)
{
    tsl::FlaggedBand f;
    f.maskedSlot = masked;
    f.maskerSlot = masker;
    f.lowHz = low;
    f.highHz = high;
    f.peakHz = peak;
    f.coveredFraction = fraction;
    f.maskerSide = side;
    f.sameLevel = sameLevel;
    return f;
}

TEST (AdviceSentences, TrackLabels)
{
    const auto tracks = namedTracks();
    EXPECT_EQ (trackLabel (tracks, -1), "the rest");
    EXPECT_EQ (trackLabel (tracks, bass), "Bass");
    // The fallback label counts from one, so index 4 reads "Tap 5" and index 31 "Tap 32".
    EXPECT_EQ (trackLabel (tracks, unnamed), "Tap 5");
    EXPECT_EQ (trackLabel (tracks, 31), "Tap 32");
}

struct SentenceCase
{
    const char* what;
    tsl::FlaggedBand flagged;
    const char* caption;
    const char* sentence;
};

TEST (AdviceSentences, CaptionsAndSentences)
{
    // Several cases sit on an edge. A fraction of 0.125 is exactly 12.5 and reads 12%, 0.135 reads
    // 14%, and 1.4 is capped at 100%. Ducking is offered for a peak of 159 Hz but not 160,
    // although both print as 160 Hz, so the choice rests on the unrounded peak.
    const SentenceCase cases[] = {
        { "cut and duck", entry (bass, kick, 50.0f, 100.0f, 63.0f, 0.42f),
          "Bass under Kick",
          "Bass is covered by Kick 42% of the time it plays in 50 to 100 Hz. Cut Kick around 63 Hz, or duck it from Bass." },
        { "low-pass", entry (keys, bass, 250.0f, 400.0f, 315.0f, 0.3f, 1),
          "Keys under Bass",
          "Keys is covered by Bass 30% of the time it plays in 250 to 400 Hz. Cut Bass around 315 Hz, or low-pass it below 250 Hz." },
        { "the rest, whatever its side and level", entry (keys, -1, 1000.0f, 2000.0f, 1250.0f, 0.55f, 1, true),
          "Keys under the rest",
          "Keys is covered by the other tracks 55% of the time it plays in 1.0 to 2.0 kHz. Tick the others one at a time, or press WORST, to find which track does it." },
        { "same level, no percentage", entry (bass, kick, 50.0f, 100.0f, 63.0f, 0.9f, -1, true),
          "Bass and Kick fighting",
          "Bass and Kick sit at the same level in 50 to 100 Hz. Decide which one owns it and cut the other 2 to 4 dB around 63 Hz." },
        { "high-pass before duck", entry (kick, bass, 100.0f, 140.0f, 125.0f, 0.5f, -1),
          "Kick under Bass",
          "Kick is covered by Bass 50% of the time it plays in 100 to 140 Hz. Cut Bass around 125 Hz, or high-pass it above 140 Hz, or duck it from Kick." },
        { "peak at 160 Hz: no ducking", entry (bass, kick, 140.0f, 180.0f, 160.0f, 0.125f),
          "Bass under Kick",
          "Bass is covered by Kick 12% of the time it plays in 140 to 180 Hz. Cut Kick around 160 Hz." },
        { "peak at 159 Hz: ducking", entry (bass, kick, 140.0f, 180.0f, 159.0f, 0.135f),
          "Bass under Kick",
          "Bass is covered by Kick 14% of the time it plays in 140 to 180 Hz. Cut Kick around 160 Hz, or duck it from Bass." },
        { "unnamed slot everywhere", entry (unnamed, keys, 2000.0f, 3000.0f, 2500.0f, 1.4f),
          "Tap 5 under Keys",
          "Tap 5 is covered by Keys 100% of the time it plays in 2.0 to 3.0 kHz. Cut Keys around 2.5 kHz." },
        { "unnamed masker, same level", entry (keys, unnamed, 300.0f, 400.0f, 350.0f, 0.2f, 0, true),
          "Keys and Tap 5 fighting",
          "Keys and Tap 5 sit at the same level in 300 to 400 Hz. Decide which one owns it and cut the other 2 to 4 dB around 350 Hz." },
    };

    const auto tracks = namedTracks();

    for (const auto& c : cases)
    {
        EXPECT_EQ (flagCaption (tracks, c.flagged), juce::String (c.caption)) << c.what;
        EXPECT_EQ (adviceSentence (tracks, c.flagged), juce::String (c.sentence)) << c.what;
    }
}

} // namespace

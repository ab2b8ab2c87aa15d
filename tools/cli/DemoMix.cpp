#include "tools/cli/DemoMix.h"

#include <algorithm>
#include <cmath>

namespace tsl::cli
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kBeatSeconds = 0.5;

double midiToHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// One bar per chord: the bass plays its root, the keys the triad, the lead a phrase over it.
struct Chord
{
    int root;
    int third;
    int fifth;
};

constexpr Chord kProgression[] = { { 40, 55, 59 }, { 36, 52, 55 }, { 43, 59, 62 }, { 38, 54, 57 } };

// Sum of gains[k - 1] * sin (k * phase) for k = 1..count, by the Chebyshev
// recurrence: one sine and one cosine however many harmonics.
double harmonicSum (double phase, const double* gains, int count)
{
    const auto twoCos = 2.0 * std::cos (phase);
    double previous = 0.0, current = std::sin (phase), sum = 0.0;

    for (int k = 0; k < count; ++k)
    {
        sum += gains[k] * current;
        const auto next = twoCos * current - previous;
        previous = current;
        current = next;
    }

    return sum;
}

void advance (double& phase, double hz, double rate)
{
    phase = std::fmod (phase + kTwoPi * hz / rate, kTwoPi);
}

const Chord& chordAt (double seconds)
{
    const auto bar = static_cast<int> (seconds / (4.0 * kBeatSeconds));
    return kProgression[bar % 4];
}

Stem makeStem (const char* name, juce::AudioBuffer<float> audio, double sampleRate)
{
    Stem stem;
    stem.name = name;
    stem.sampleRate = sampleRate;
    stem.lengthInSamples = audio.getNumSamples();
    stem.fileChannels = audio.getNumChannels();
    stem.source = std::make_unique<BufferStemSource> (std::move (audio));
    return stem;
}

// A thump on every beat: a sine falling from 150 to 48 Hz, with a short click.
juce::AudioBuffer<float> kick (double rate, int length)
{
    juce::AudioBuffer<float> out (1, length);
    out.clear();  // rests are silence, not whatever the allocation held
    double phase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto sinceBeat = std::fmod (i / rate, kBeatSeconds);
        const auto hz = 48.0 + 102.0 * std::exp (-sinceBeat / 0.03);
        advance (phase, hz, rate);
        const auto body = std::sin (phase) * std::exp (-sinceBeat / 0.22);
        const auto click = std::sin (kTwoPi * 3500.0 * sinceBeat) * std::exp (-sinceBeat / 0.002) * 0.1;
        out.setSample (0, i, static_cast<float> (0.8 * (body + click)));
    }

    return out;
}

// Eighth notes on the chord's root, six harmonics: 65 to 600 Hz.
juce::AudioBuffer<float> bass (double rate, int length)
{
    juce::AudioBuffer<float> out (1, length);
    out.clear();  // rests are silence, not whatever the allocation held
    const double gains[] = { 1.0, 1.0 / 4, 1.0 / 9, 1.0 / 16, 1.0 / 25, 1.0 / 36 };
    double phase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto seconds = i / rate;
        const auto sinceBeat = std::fmod (seconds, kBeatSeconds * 0.5);
        advance (phase, midiToHz (chordAt (seconds).root), rate);
        const auto sample = harmonicSum (phase, gains, 6);

        const auto envelope = std::min (1.0, sinceBeat / 0.005) * (0.55 + 0.45 * std::exp (-sinceBeat / 0.12));
        out.setSample (0, i, static_cast<float> (0.45 * sample * envelope));
    }

    return out;
}

// Sustained triads, slightly detuned between the channels, harmonics up to about 3 kHz.
juce::AudioBuffer<float> keys (double rate, int length)
{
    juce::AudioBuffer<float> out (2, length);
    out.clear();  // rests are silence, not whatever the allocation held
    double gains[8];

    for (int k = 1; k <= 8; ++k)
        gains[k - 1] = 1.0 / (k * 1.6);

    double phases[2][3] {};

    for (int i = 0; i < length; ++i)
    {
        const auto seconds = i / rate;
        const auto& chord = chordAt (seconds);
        const int notes[] = { chord.root + 24, chord.third + 12, chord.fifth + 12 };
        const auto sinceBeat = std::fmod (seconds, 4.0 * kBeatSeconds);
        const auto envelope = std::min (1.0, sinceBeat / 0.02) * (0.6 + 0.4 * std::exp (-sinceBeat / 0.4));

        for (int channel = 0; channel < 2; ++channel)
        {
            double sample = 0.0;

            for (int n = 0; n < 3; ++n)
            {
                auto& phase = phases[channel][n];
                advance (phase, midiToHz (notes[n]) * (channel == 0 ? 0.999 : 1.001), rate);
                sample += harmonicSum (phase, gains, 8);
            }

            out.setSample (channel, i, static_cast<float> (0.2 * sample * envelope));
        }
    }

    return out;
}

// A voice-like line: a buzz with vibrato, shaped by formants near 700, 1200 and 2600 Hz,
// singing two bars and resting one beat.
juce::AudioBuffer<float> lead (double rate, int length)
{
    juce::AudioBuffer<float> out (1, length);
    out.clear();  // rests are silence, not whatever the allocation held
    constexpr int kMelody[] = { 0, 2, 4, 7, 4, 2, 0, -1 };
    constexpr int kMaxHarmonics = 64;
    double gains[kMaxHarmonics] {};
    int harmonics = 0;
    int note = -1;
    double phase = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto seconds = i / rate;
        const auto beat = static_cast<int> (seconds / kBeatSeconds);
        const auto step = kMelody[beat % 8];

        if (step < 0)
            continue;

        // The formant gains follow the note; the vibrato is too small to move them.
        if (const auto current = chordAt (seconds).third + 12 + step; current != note)
        {
            note = current;
            const auto f0 = midiToHz (note);
            harmonics = std::min (kMaxHarmonics, static_cast<int> (5000.0 / f0));

            for (int k = 1; k <= harmonics; ++k)
            {
                const auto hz = k * f0;
                const auto formant = [hz] (double centre, double width) { return std::exp (-std::pow ((hz - centre) / width, 2.0)); };
                gains[k - 1] = (formant (700.0, 300.0) + 0.7 * formant (1200.0, 350.0) + 0.35 * formant (2600.0, 500.0))
                             / std::sqrt (static_cast<double> (k));
            }
        }

        const auto sinceBeat = std::fmod (seconds, kBeatSeconds);
        const auto vibrato = 1.0 + 0.006 * std::sin (kTwoPi * 5.5 * seconds);
        advance (phase, midiToHz (note) * vibrato, rate);
        const auto sample = harmonicSum (phase, gains, harmonics);

        const auto envelope = std::min (1.0, sinceBeat / 0.03) * std::min (1.0, (kBeatSeconds - sinceBeat) / 0.03);
        out.setSample (0, i, static_cast<float> (0.25 * sample * envelope));
    }

    return out;
}
} // namespace

std::vector<Stem> makeDemoMix (double sampleRate, double seconds)
{
    const auto length = static_cast<int> (std::lround (sampleRate * seconds));
    std::vector<Stem> stems;
    stems.push_back (makeStem ("Kick", kick (sampleRate, length), sampleRate));
    stems.push_back (makeStem ("Bass", bass (sampleRate, length), sampleRate));
    stems.push_back (makeStem ("Keys", keys (sampleRate, length), sampleRate));
    stems.push_back (makeStem ("Lead", lead (sampleRate, length), sampleRate));
    return stems;
}

} // namespace tsl::cli

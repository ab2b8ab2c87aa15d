/*
 * Each test plays blocks through a processor on the test's own thread, after prepareToPlay, and
 * checks what processBlock leaves behind: the host's buffer, the ring of samples and slot fields a
 * tap publishes, or the meter. The exceptions are the first two tests, which only question a
 * processor that was never prepared. Where a test needs a layout or a role, it sets that before
 * prepareToPlay. Because processBlock works in place, the bit comparisons copy the input first.
 */
#include "ProcessorTestSupport.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

TEST (ProcessorAudioPath, BusesAndLayouts)
{
    TessaloomProcessor p;
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    // Only the output bus is swapped, so input and output differ while each is an accepted set on
    // its own: the refusal is for the mismatch.
    auto stereoInMonoOut = layoutOf (2);
    stereoInMonoOut.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (p.checkBusesLayoutSupported (stereoInMonoOut));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (1)));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (2)));

    // Here both buses agree, so the refusal can only come from the channel count.
    auto quad = layoutOf (2);
    quad.inputBuses.getReference (0) = juce::AudioChannelSet::quadraphonic();
    quad.outputBuses.getReference (0) = juce::AudioChannelSet::quadraphonic();
    EXPECT_FALSE (p.checkBusesLayoutSupported (quad));
}

TEST (ProcessorAudioPath, FixedAnswersToTheHost)
{
    TessaloomProcessor p;
    EXPECT_EQ (p.getName(), "Tessaloom");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // Index 5 lies outside the single program, and the answer is still the plug-in's name.
    EXPECT_EQ (p.getProgramName (5), "Tessaloom");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi() || p.producesMidi() || p.isMidiEffect() || p.supportsMPE());
    EXPECT_TRUE (p.hasEditor());
}

// The tuple holds sample rate, block size, channel count and whether the role is analyzer. The
// structured binding in the test and the generators in the Grid suite must keep this order.
class PassThrough : public ::testing::TestWithParam<std::tuple<double, int, int, bool>> {};

// Neither trim nor skip ever touch a tap's audio, and an analyzer that
// auditions nothing passes its input on too: every bit, subnormals and
// negative zero included.
TEST_P (PassThrough, OutputEqualsInputBitForBit)
{
    const auto [rate, blockSize, channels, analyzer] = GetParam();
    TessaloomProcessor p;
    ASSERT_TRUE (p.setBusesLayout (layoutOf (channels)));
    // With trim at -6 dB and mute on, a gain or a mute applied to the audio itself would show at
    // once as changed samples.
    p.setParamPlain ("trim", -6.0f);
    p.setParamPlain ("mute", 1.0f);
    switchRole (p, analyzer);
    p.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        fillNoiseWithEdgeValues (buffer, block);
        const juce::AudioBuffer<float> input (buffer);
        p.processBlock (buffer, midi);

        // Bits are compared because == would take negative zero for zero and would fail on a NaN
        // that passed intact.
        for (int c = 0; c < channels; ++c)
            ASSERT_TRUE (sameBits (buffer, input, c)) << "channel " << c << ", block " << block;
    }

    p.releaseResources();
}

// Four rates, four block sizes, two channel counts and two roles make 64 cases.
INSTANTIATE_TEST_SUITE_P (Grid, PassThrough,
    ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                        ::testing::Values (1, 64, 512, 4096),
                        ::testing::Values (1, 2),
                        ::testing::Bool()));

TEST (ProcessorAudioPath, TapPublishesItsBlockAndItsSlotFields)
{
    TessaloomProcessor p;
    p.setParamPlain ("trim", -3.0f);
    p.prepareToPlay (44100.0, 256);

    const auto index = p.getSlotIndex();
    ASSERT_GE (index, 0);
    auto& slot = p.getRegistry().slot (index);
    auto* ring = &slot.ring;
    // The count is compared with its own earlier value, so the test doesn't rely on a ring that
    // starts at zero.
    const auto countBefore = ring->getWriteCount();
    // A claimed slot isn't live yet: it becomes so with the first processed block, as checked
    // further down.
    EXPECT_FALSE (p.getRegistry().isLive (index, juce::Time::getMillisecondCounter()));

    juce::AudioBuffer<float> buffer (2, 256);
    fillNoise (buffer, 7);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    EXPECT_EQ (ring->getWriteCount(), countBefore + 256);
    std::vector<float> left (256), right (256);
    ring->readLatest (256, left.data(), right.data());
    // Reading exactly one block back puts its first sample at the front and its last at the back.
    // Checking opposite ends on different channels catches both a shifted read and swapped
    // channels.
    EXPECT_EQ (left.back(), buffer.getSample (0, 255));
    EXPECT_EQ (right.front(), buffer.getSample (1, 0));

    EXPECT_EQ (slot.trimDb.load(), p.getLiveValues().trim->load());
    EXPECT_EQ (slot.sampleRate.load(), 44100.0f);
    EXPECT_FALSE (slot.skip.load());
    EXPECT_TRUE (p.getRegistry().isLive (index, juce::Time::getMillisecondCounter()));

    // Another block has just been played, so the slot stops being live because of the skip flag
    // and not because it went quiet.
    p.setParamPlain ("mute", 1.0f);
    p.processBlock (buffer, midi);
    EXPECT_TRUE (slot.skip.load());
    EXPECT_FALSE (p.getRegistry().isLive (index, juce::Time::getMillisecondCounter()));
}

TEST (ProcessorAudioPath, AMonoTapPublishesTwoIdenticalChannels)
{
    TessaloomProcessor p;
    ASSERT_TRUE (p.setBusesLayout (layoutOf (1)));
    p.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (1, 128);
    fillNoise (buffer, 3);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    std::vector<float> left (128), right (128);
    p.getRegistry().slot (p.getSlotIndex()).ring.readLatest (128, left.data(), right.data());
    EXPECT_EQ (left, right);
    // Two silent channels would also be equal, so one sample is tied to the input.
    EXPECT_EQ (left[5], buffer.getSample (0, 5));
}

TEST (ProcessorAudioPath, TapMeterHoldsThePeakAfterTrimAndReleasesWithA300MillisecondConstant)
{
    TessaloomProcessor p;
    p.setParamPlain ("trim", -6.0f);
    // 14400 samples at 48 kHz last 0.3 s, one release constant, and this is the largest block the
    // test plays.
    p.prepareToPlay (48000.0, 14400);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> loud (2, 480);
    loud.clear();
    // The only peak is negative and on the second channel, so the meter must take absolute values
    // and look at both channels. After trim it reads 10^(-6/20), about 0.501.
    loud.setSample (1, 17, -1.0f);
    p.processBlock (loud, midi);
    const auto expected = std::pow (10.0f, -6.0f / 20.0f);
    EXPECT_NEAR (p.getMeterLevel(), expected, 1e-6f);
    EXPECT_NEAR (p.getRegistry().slot (p.getSlotIndex()).meterLevel.load(), expected, 1e-6f);

    juce::AudioBuffer<float> silence (2, 14400);
    silence.clear();
    p.processBlock (silence, midi);
    // One constant of silence, given as a single block, scales the level by e^-1: 0.501 falls to
    // about 0.184.
    EXPECT_NEAR (p.getMeterLevel(), expected * std::exp (-1.0f), 1e-6f);
}

TEST (ProcessorAudioPath, ANonFiniteInputSampleDoesNotStickInTheMeter)
{
    TessaloomProcessor p;
    p.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;

    // One instance takes both values in turn, so a level spoiled by infinity would still be there
    // for the NaN round.
    for (const auto bad : { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 10, bad);
        // The finite 0.5 comes after the bad sample and on the other channel: the meter must pass
        // over the one and still count the other.
        buffer.setSample (1, 20, 0.5f);
        p.processBlock (buffer, midi);
        EXPECT_TRUE (std::isfinite (p.getMeterLevel()));
        EXPECT_FLOAT_EQ (p.getMeterLevel(), 0.5f);
        // NaN never equals itself, so the kind of value is checked instead of equality.
        EXPECT_TRUE (std::isnan (bad) ? std::isnan (buffer.getSample (0, 10)) : std::isinf (buffer.getSample (0, 10)))
            << "the audio itself passes untouched";
    }
}

TEST (ProcessorAudioPath, AnalyzerRecordsItsOwnInputAndPublishesNothing)
{
    TessaloomProcessor p;
    switchRole (p, true);
    // An analyzer holds no slot, hence -1, and its samples go to the processor's own input ring
    // instead.
    EXPECT_EQ (p.getSlotIndex(), -1);
    p.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    fillNoise (buffer, 11);
    juce::MidiBuffer midi;
    const auto before = p.getOwnInput().getWriteCount();
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.getOwnInput().getWriteCount(), before + 512);

    std::vector<float> left (512), right (512);
    p.getOwnInput().readLatest (512, left.data(), right.data());
    EXPECT_EQ (left[100], buffer.getSample (0, 100));
    EXPECT_EQ (right[511], buffer.getSample (1, 511));
    p.releaseResources();
}

// A host may hand over more channels than the layout has: a tap and an analyzer leave every one as it came.
TEST (ProcessorAudioPath, AFourChannelBlockPassesEveryChannelInEitherRole)
{
    for (const bool analyzer : { false, true })
    {
        TessaloomProcessor p;
        switchRole (p, analyzer);
        p.prepareToPlay (48000.0, 64);
        // The layout is still the default stereo, so channels 2 and 3 are the ones beyond it.
        juce::AudioBuffer<float> buffer (4, 64);
        fillNoiseWithEdgeValues (buffer, 5);
        const juce::AudioBuffer<float> input (buffer);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);

        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE (sameBits (buffer, input, c)) << (analyzer ? "analyzer" : "tap") << ", channel " << c;

        p.releaseResources();
    }
}

TEST (ProcessorAudioPath, EmptyBlocksAreIgnored)
{
    TessaloomProcessor p;
    p.prepareToPlay (48000.0, 64);
    auto* ring = &p.getRegistry().slot (p.getSlotIndex()).ring;
    const auto before = ring->getWriteCount();
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> noSamples (2, 0);
    // This buffer has a length of 64 but no channels: a check of the sample count alone would let
    // it through and could move the write count by 64.
    juce::AudioBuffer<float> noChannels (0, 64);
    p.processBlock (noSamples, midi);
    p.processBlock (noChannels, midi);
    EXPECT_EQ (ring->getWriteCount(), before);
}

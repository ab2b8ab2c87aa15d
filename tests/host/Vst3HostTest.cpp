// Loads the built Tessaloom.vst3 the way a host does, with JUCE's VST3 hosting,
// and checks it through the VST3 interfaces only.
#include "HostHarness.h"
#include "TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#if JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace
{
// The position is the parameter's index at the host, so entry 0 is the role and entry 3 is
// Sensitivity. The tests below index parameters by these numbers and print these names on failure,
// so reordering or inserting an entry shifts all of them. Their loops run to 20, the length of
// this array.
const char* const kParameterNames[] = {
    "Analyzer", "Trim", "Skip Analysis", "Sensitivity", "Depth", "Floor", "Integration",
    "Resolution", "Time Resolution", "Bands", "Window", "Multi Resolution", "Spread",
    "Weighting", "Channel", "Trace Speed", "Display Range", "Focus", "Audition Tracks", "Audition Band"
};
} // namespace

using namespace hosttest;

TEST (Vst3Host, ScanFindsExactlyOneTessaloomByBrightmoss)
{
    ASSERT_TRUE (bundlePath().isNotEmpty()) << "TESSALOOM_VST3_BUNDLE is not set";
    Host host;
    // This has to stop the test, not just record a failure: the next line dereferences the first
    // description.
    ASSERT_EQ (host.descriptions.size(), 1);
    const auto& d = *host.descriptions[0];

    // Printed before the checks, so the log shows what the scan found even when one of them fails.
    std::cout << "scan: name=\"" << d.name << "\" manufacturer=\"" << d.manufacturerName
              << "\" version=\"" << d.version << "\" category=\"" << d.category
              << "\" format=" << d.pluginFormatName << " instrument=" << d.isInstrument
              << " inputs=" << d.numInputChannels << " outputs=" << d.numOutputChannels
              << " uid=" << juce::String::toHexString (d.uniqueId) << std::endl;

    EXPECT_EQ (d.name, "Tessaloom");
    EXPECT_EQ (d.manufacturerName, "Brightmoss");
    EXPECT_EQ (d.version, "1.0.1");
    EXPECT_EQ (d.category, "Fx|Analyzer");
    EXPECT_FALSE (d.isInstrument);
}

#if JUCE_WINDOWS
/** One string of the module's version resource, in its first language. */
juce::String versionString (const std::vector<char>& info, const wchar_t* name)
{
    // The layout of one entry in the resource's translation list: two 16-bit words, language
    // first.
    struct Translation
    {
        WORD language, codePage;
    };

    Translation* translations = nullptr;
    UINT size = 0;

    // VerQueryValueW hands back a pointer into info and a size in bytes. A list too short for one
    // entry gives an empty string, which then fails the caller's comparison instead of being read
    // past its end.
    if (! VerQueryValueW (info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translations), &size) || size < sizeof (Translation))
        return {};

    wchar_t path[128];
    // String tables are keyed by language and code page as eight hex digits. Language 0x0409 with
    // code page 1252 (0x04e4) gives \StringFileInfo\040904e4\CompanyName; the zero padding is part
    // of the key.
    swprintf (path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language, translations[0].codePage, name);
    wchar_t* value = nullptr;

    if (! VerQueryValueW (info.data(), path, reinterpret_cast<void**> (&value), &size))
        return {};

    // Copies the text, so the result no longer depends on the info buffer.
    return juce::String (value);
}

TEST (Vst3Host, TheModuleCarriesItsVersionResource)
{
    const auto path = bundlePath();
    // The wide text belongs to path, which must outlive this pointer.
    const wchar_t* const module = path.toWideCharPointer();
    DWORD handle = 0;
    const auto size = GetFileVersionInfoSizeW (module, &handle);
    ASSERT_GT (size, 0u) << "no version resource";

    // The resource pointers queried below point into this buffer, so it has to stay alive and
    // unresized until the last check.
    std::vector<char> info (size);
    ASSERT_TRUE (GetFileVersionInfoW (module, 0, size, info.data()));

    std::cout << "version resource: company=\"" << versionString (info, L"CompanyName") << "\" product=\""
              << versionString (info, L"ProductName") << "\" file=" << versionString (info, L"FileVersion")
              << " product version=" << versionString (info, L"ProductVersion") << std::endl;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE (VerQueryValueW (info.data(), L"\\", reinterpret_cast<void**> (&fixed), &fixedSize));
    // Each 32-bit half packs two 16-bit numbers, the more significant one on top. The MS half
    // holds 1 and 0, the LS half 1 and 0, so together they read 1.0.1.0. A new release has to
    // change these as well as the strings below.
    EXPECT_EQ (fixed->dwFileVersionMS, (1u << 16) | 0u);
    EXPECT_EQ (fixed->dwFileVersionLS, (1u << 16) | 0u);
    EXPECT_EQ (fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ (fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    WORD* translation = nullptr;
    ASSERT_TRUE (VerQueryValueW (info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation), &fixedSize));
    EXPECT_EQ (translation[0], 0x0409) << "US English";
    EXPECT_EQ (translation[1], 1252);

    EXPECT_EQ (versionString (info, L"CompanyName"), "Brightmoss");
    EXPECT_EQ (versionString (info, L"FileDescription"), "Tessaloom");
    EXPECT_EQ (versionString (info, L"ProductName"), "Tessaloom");
    EXPECT_EQ (versionString (info, L"FileVersion"), "1.0.1");
    EXPECT_EQ (versionString (info, L"ProductVersion"), "1.0.1");
}
#endif

TEST (Vst3Host, TwentyParametersInOrderWithOnlyTheRoleNotAutomatable)
{
    Host host;
    auto instance = host.create();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    // Guards the indexing below. More than twenty is allowed, because the wrapper may add its own.
    ASSERT_GE (parameters.size(), 20);

    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), kParameterNames[i]);
        EXPECT_EQ (parameters[i]->isAutomatable(), i != 0) << kParameterNames[i];
    }

    // Anything beyond the twenty is the wrapper's own bypass switch.
    for (int i = 20; i < parameters.size(); ++i)
    {
        std::cout << "wrapper parameter: " << parameters[i]->getName (100) << std::endl;
        // Compares pointers, so at most one extra parameter can pass: a second one could not also
        // be the bypass parameter.
        EXPECT_EQ (parameters[i], instance->getBypassParameter());
    }
}

TEST (Vst3Host, ThreeInstancesAreIndependentAndShareOneRegistry)
{
    Host host;
    // All three stay alive together, so each must take a slot of its own; an instance destroyed
    // early could give its slot to the next.
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> taps;
    std::set<juce::String> uids;

    for (int i = 0; i < 3; ++i)
    {
        taps.push_back (host.create());
        ASSERT_NE (taps.back(), nullptr);
    }

    // A separate loop, so the states are read only once all three exist. The second instance, i =
    // 1, must be called Tap 2 and have colour 1.
    for (int i = 0; i < 3; ++i)
    {
        const auto tree = pluginTree (*taps[static_cast<size_t> (i)]);
        ASSERT_TRUE (tree.hasType ("Tessaloom"));
        EXPECT_EQ (tree["name"].toString(), "Tap " + juce::String (i + 1));
        EXPECT_EQ (static_cast<int> (tree["colour"]), i);
        uids.insert (tree["uid"].toString());
    }

    // The set drops duplicates, so a size of 3 means that no two instances share a uid.
    EXPECT_EQ (uids.size(), 3u);

    // A parameter set on one instance stays there.
    taps[0]->getParameters()[3]->setValueNotifyingHost (0.9f);
    EXPECT_NEAR (taps[0]->getParameters()[3]->getValue(), 0.9f, 1e-6f);
    // 0.5 is the value this parameter has in an instance nobody has touched.
    EXPECT_NEAR (taps[1]->getParameters()[3]->getValue(), 0.5f, 1e-6f);
}

TEST (Vst3Host, StereoInMonoOutIsRefused)
{
    Host host;
    auto instance = host.create();
    ASSERT_NE (instance, nullptr);
    using S = juce::AudioChannelSet;
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layoutOf (S::stereo(), S::mono())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutOf (S::stereo(), S::stereo())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layoutOf (S::mono(), S::mono())));
}

// The tuple holds sample rate, block size, channel count and whether the instance is an analyzer,
// in the order of the Combine lists below.
class Vst3PassThrough : public ::testing::TestWithParam<std::tuple<double, int, int, bool>> {};

// Through the VST3 boundary, a tap's and an analyzer's output is their input, bit for bit.
TEST_P (Vst3PassThrough, OutputIsItsInputBitForBit)
{
    const auto [rate, blockSize, channels, analyzer] = GetParam();
    Host host;
    auto instance = host.create (rate, blockSize);
    ASSERT_NE (instance, nullptr);

    if (analyzer)
    {
        // The role is switched through the saved state, before the layout is set and playback
        // prepared.
        auto tree = pluginTree (*instance);
        for (auto param : tree.getChildWithName ("PARAMS"))
            if (param["id"].toString() == "role")
                param.setProperty ("value", 1.0f, nullptr);

        loadPluginTree (*instance, tree);
        // Without this check, a role that failed to load would leave the analyzer cases silently
        // testing a tap again.
        ASSERT_GT (instance->getParameters()[0]->getValue(), 0.5f);
    }

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // Bus layouts are changed while the instance is not prepared, hence before prepareToPlay.
    ASSERT_TRUE (instance->setBusesLayout (layoutOf (set, set)));
    instance->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        // The second argument differs from block to block: 64, 65, 66 and 67 at a block size of
        // 64.
        fillNoiseWithEdgeValues (buffer, blockSize + block);
        // processBlock works in place, so the input must be copied first to have something to
        // compare with.
        const juce::AudioBuffer<float> input (buffer);
        instance->processBlock (buffer, midi);

        for (int c = 0; c < channels; ++c)
            ASSERT_TRUE (sameBits (buffer, input, c)) << "channel " << c << ", block " << block;
    }

    instance->releaseResources();
}

// 3 rates, 4 block sizes, 2 channel counts and both roles make 48 cases, from single-sample blocks
// up to 4096.
INSTANTIATE_TEST_SUITE_P (Grid, Vst3PassThrough,
    ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0),
                        ::testing::Values (1, 64, 512, 4096),
                        ::testing::Values (1, 2),
                        ::testing::Bool()));

TEST (Vst3Host, StateRoundTripRestoresParametersNameColourAndTicks)
{
    Host host;
    auto source = host.create();
    ASSERT_NE (source, nullptr);
    source->getParameters()[3]->setValueNotifyingHost (0.73f);  // Sensitivity
    source->getParameters()[6]->setValueNotifyingHost (1.0f);   // Integration: Hold

    // A name typed on the tap face, a colour and ticks, as a saved project holds them.
    auto tree = pluginTree (*source);
    ASSERT_TRUE (tree.isValid());
    tree.setProperty ("name", "Bass DI", nullptr);
    tree.setProperty ("nameCustom", true, nullptr);
    tree.setProperty ("colour", 6, nullptr);
    tree.setProperty ("ticked", "c3 a1", nullptr);
    // Name, colour and ticks are not among the host's parameters, so they go in through the state
    // tree.
    loadPluginTree (*source, tree);

    juce::MemoryBlock saved;
    source->getStateInformation (saved);
    // Read while the source still exists; it is what the restored instance is compared with.
    const auto savedTree = pluginTree (*source);
    // The source goes before its successor is created, so two live instances never hold the same
    // uid.
    source.reset();

    auto restored = host.create();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    EXPECT_NEAR (restored->getParameters()[3]->getValue(), 0.73f, 0.01f);
    EXPECT_NEAR (restored->getParameters()[6]->getValue(), 1.0f, 1e-6f);

    const auto restoredTree = pluginTree (*restored);
    // Compared as text, so a colour that comes back as the string 6 still equals the number 6.
    for (const auto* property : { "uid", "name", "nameCustom", "colour", "ticked" })
        EXPECT_EQ (restoredTree[property].toString(), savedTree[property].toString()) << property;

    // The loop only shows that saving and restoring agree. These two lines also catch edits that
    // were lost before the save.
    EXPECT_EQ (restoredTree["name"].toString(), "Bass DI");
    EXPECT_EQ (restoredTree["ticked"].toString(), "c3 a1");
}

TEST (Vst3Host, ATapStateThatTurnsTheInstanceIntoAnAnalyzerRegistersNoSlot)
{
    Host host;
    auto tap = host.create();
    ASSERT_NE (tap, nullptr);
    auto tree = pluginTree (*tap);
    // Frees the tap's slot; otherwise the Tap 1 expected at the end would be taken by this
    // instance.
    tap.reset();

    // The same tap's state with the role switched on.
    for (auto param : tree.getChildWithName ("PARAMS"))
        if (param["id"].toString() == "role")
            param.setProperty ("value", 1.0f, nullptr);

    auto analyzer = host.create();
    ASSERT_NE (analyzer, nullptr);
    // A new instance starts as a tap, so this load has to give up the slot it took on creation as
    // well as not claim the one in the state.
    loadPluginTree (*analyzer, tree);
    EXPECT_GT (analyzer->getParameters()[0]->getValue(), 0.5f);

    // Had the analyzer kept or claimed a slot, the next tap would not get the first one.
    auto next = host.create();
    ASSERT_NE (next, nullptr);
    // A slot still held by the analyzer would make this Tap 2.
    EXPECT_EQ (pluginTree (*next)["name"].toString(), "Tap 1");
    EXPECT_EQ (pluginTree (*analyzer)["uid"].toString(), tree["uid"].toString()) << "the uid is kept";
}

// A host may leave a switch or a choice at any normalised value inside its
// step (0.18 is off). Loading a state puts every parameter, as the host reads
// it, exactly where the state says.
TEST (Vst3Host, AStateLoadSetsEveryParameterExactlyAsTheHostSeesIt)
{
    Host host;
    auto reference = host.create();
    ASSERT_NE (reference, nullptr);
    const auto state = pluginTree (*reference);
    std::vector<float> expected;

    for (int i = 0; i < 20; ++i)
        expected.push_back (reference->getParameters()[i]->getValue());

    auto instance = host.create();
    ASSERT_NE (instance, nullptr);

    // Starts at 1 to leave the role alone, so the instance stays a tap throughout.
    for (int i = 1; i < 20; ++i)
    {
        auto* param = instance->getParameters()[i];
        // A switch has 2 steps and moves by 0.25; a choice of 5 has values 0.25 apart and moves by
        // 0.0625. Parameters with 1000 steps or more count as continuous and move by 0.05.
        const auto steps = param->getNumSteps();
        // A quarter of a step up, or down from the top: the same switch or choice, another value.
        const auto offset = steps > 1 && steps < 1000 ? 0.25f / static_cast<float> (steps - 1) : 0.05f;
        // Values above 0.5 move down and the rest up, which keeps the result within 0 to 1: 1.0
        // becomes 0.75 for a switch, and 0.0 becomes 0.25.
        const auto off = expected[static_cast<size_t> (i)] + (expected[static_cast<size_t> (i)] > 0.5f ? -offset : offset);
        param->setValueNotifyingHost (off);
        // The host must really see a displaced value, or the comparison after the load would prove
        // nothing.
        ASSERT_NE (param->getValue(), expected[static_cast<size_t> (i)]) << kParameterNames[i];
    }

    loadPluginTree (*instance, state);

    // Exact float equality is intended: a tolerance could hide a parameter left slightly off its
    // stored value.
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ (instance->getParameters()[i]->getValue(), expected[static_cast<size_t> (i)])
            << kParameterNames[i] << " (" << instance->getParameters()[i]->getNumSteps() << " steps)";
}

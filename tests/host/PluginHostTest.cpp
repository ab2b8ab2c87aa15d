// Loads the built plug-in the way a host does, with JUCE's hosting of each
// format it is built in (VST3; on Linux also LV2), and checks it through that
// format's interfaces only.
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
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace
{
const char* const kParameterNames[] = {
    "Analyzer", "Trim", "Skip Analysis", "Sensitivity", "Depth", "Floor", "Integration",
    "Resolution", "Time Resolution", "Bands", "Window", "Multi Resolution", "Spread",
    "Weighting", "Channel", "Trace Speed", "Display Range", "Focus", "Audition Tracks", "Audition Band"
};

/** A parameter's value as the plug-in saves it (in its own units). An LV2 host learns of
    a state's parameters only as the plug-in next runs; the plug-in's own state holds them now. */
float savedValue (juce::AudioPluginInstance& instance, const juce::String& id)
{
    for (const auto& param : hosttest::pluginTree (instance).getChildWithName ("PARAMS"))
        if (param["id"].toString() == id)
            return static_cast<float> (param["value"]);

    return std::numeric_limits<float>::quiet_NaN();
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    // By name: an LV2 host lists the parameters in an order of its own.
    for (auto* param : instance.getParameters())
        if (param->getName (100) == name)
            return param;

    return nullptr;
}

/** A block played, as a host does between a parameter change and anything that depends on it:
    an LV2 host hands parameter changes to the plug-in only when it next runs. */
void play (juce::AudioPluginInstance& instance)
{
    instance.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
    instance.releaseResources();
}

} // namespace

using namespace hosttest;

TEST (Vst3Host, ScanFindsExactlyOneTessaloomByBrightmoss)
{
    ASSERT_TRUE (bundlePath().isNotEmpty()) << "TESSALOOM_VST3_BUNDLE is not set";
    Host host;
    ASSERT_EQ (host.descriptions.size(), 1);
    const auto& d = *host.descriptions[0];

    std::cout << "scan: name=\"" << d.name << "\" manufacturer=\"" << d.manufacturerName
              << "\" version=\"" << d.version << "\" category=\"" << d.category
              << "\" format=" << d.pluginFormatName << " instrument=" << d.isInstrument
              << " inputs=" << d.numInputChannels << " outputs=" << d.numOutputChannels
              << " uid=" << juce::String::toHexString (d.uniqueId) << std::endl;

    EXPECT_EQ (d.name, "Tessaloom");
    EXPECT_EQ (d.manufacturerName, "Brightmoss");
    EXPECT_EQ (d.version, TESSALOOM_VERSION);
    EXPECT_EQ (d.category, "Fx|Analyzer");
    EXPECT_FALSE (d.isInstrument);
}

#if defined (TESSALOOM_LV2_BUNDLE)
TEST (Lv2Host, ScanFindsTessaloomByBrightmossUnderItsStableUri)
{
    Host host (Format::lv2);
    ASSERT_EQ (host.descriptions.size(), 1) << "no " << lv2Uri << " in the bundle named by TESSALOOM_LV2_BUNDLE";
    const auto& d = *host.descriptions[0];

    EXPECT_EQ (d.fileOrIdentifier, lv2Uri);
    EXPECT_EQ (d.name, "Tessaloom");
    EXPECT_EQ (d.manufacturerName, "Brightmoss");
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_FALSE (d.isInstrument);
}
#endif

#if defined (TESSALOOM_LV2_BUNDLE)
// The two builds keep one state: a project moved from VST3 to LV2 keeps its tap's identity,
// name, colour, ticks and settings.
TEST (Lv2Host, AStateSavedByTheVst3BuildLoadsIntoTheLv2BuildWhole)
{
    Host vst3, lv2 (Format::lv2);
    auto source = vst3.create();
    auto target = lv2.create();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    auto tree = pluginTree (*source);
    tree.setProperty ("name", "Kick In", nullptr);
    tree.setProperty ("nameCustom", true, nullptr);
    tree.setProperty ("colour", 5, nullptr);
    tree.setProperty ("ticked", "b2 c3", nullptr);
    for (auto param : tree.getChildWithName ("PARAMS"))
        if (param["id"].toString() == "sens")
            param.setProperty ("value", 72.0f, nullptr);

    loadPluginTree (*source, tree);
    const auto fromVst3 = pluginTree (*source);
    loadPluginTree (*target, fromVst3);
    const auto fromLv2 = pluginTree (*target);

    // (The VST3 wrapper keeps data of its own after the plug-in's state; the state itself is one.)
    EXPECT_TRUE (fromLv2.isEquivalentTo (fromVst3)) << fromLv2.toXmlString() << "\nwhere the VST3 build saved\n" << fromVst3.toXmlString();
    EXPECT_EQ (savedValue (*target, "sens"), 72.0f);
}
#endif

#if JUCE_WINDOWS
/** One string of the module's version resource, in its first language. */
juce::String versionString (const std::vector<char>& info, const wchar_t* name)
{
    struct Translation
    {
        WORD language, codePage;
    };

    Translation* translations = nullptr;
    UINT size = 0;

    if (! VerQueryValueW (info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translations), &size) || size < sizeof (Translation))
        return {};

    wchar_t path[128];
    swprintf (path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language, translations[0].codePage, name);
    wchar_t* value = nullptr;

    if (! VerQueryValueW (info.data(), path, reinterpret_cast<void**> (&value), &size))
        return {};

    return juce::String (value);
}

TEST (Vst3Host, TheModuleCarriesItsVersionResource)
{
    const auto path = bundlePath();
    const wchar_t* const module = path.toWideCharPointer();
    DWORD handle = 0;
    const auto size = GetFileVersionInfoSizeW (module, &handle);
    ASSERT_GT (size, 0u) << "no version resource";

    std::vector<char> info (size);
    ASSERT_TRUE (GetFileVersionInfoW (module, 0, size, info.data()));

    std::cout << "version resource: company=\"" << versionString (info, L"CompanyName") << "\" product=\""
              << versionString (info, L"ProductName") << "\" file=" << versionString (info, L"FileVersion")
              << " product version=" << versionString (info, L"ProductVersion") << std::endl;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE (VerQueryValueW (info.data(), L"\\", reinterpret_cast<void**> (&fixed), &fixedSize));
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
    EXPECT_EQ (versionString (info, L"FileVersion"), TESSALOOM_VERSION);
    EXPECT_EQ (versionString (info, L"ProductVersion"), TESSALOOM_VERSION);
}
#endif

TEST (Vst3Host, TwentyParametersInOrderWithOnlyTheRoleNotAutomatable)
{
    Host host;
    auto instance = host.create();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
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
        EXPECT_EQ (parameters[i], instance->getBypassParameter());
    }
}

/** The cases every format runs: one row per format this platform builds. */
class EveryFormat : public ::testing::TestWithParam<Format> {};

std::string formatLabel (const ::testing::TestParamInfo<Format>& info)
{
    return formatName (info.param);
}

TEST_P (EveryFormat, ThreeInstancesAreIndependentAndShareOneRegistry)
{
    Host host (GetParam());
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> taps;
    std::set<juce::String> uids;

    for (int i = 0; i < 3; ++i)
    {
        taps.push_back (host.create());
        ASSERT_NE (taps.back(), nullptr);
    }

    for (int i = 0; i < 3; ++i)
    {
        const auto tree = pluginTree (*taps[static_cast<size_t> (i)]);
        ASSERT_TRUE (tree.hasType ("Tessaloom"));
        EXPECT_EQ (tree["name"].toString(), "Tap " + juce::String (i + 1));
        EXPECT_EQ (static_cast<int> (tree["colour"]), i);
        uids.insert (tree["uid"].toString());
    }

    EXPECT_EQ (uids.size(), 3u);

    // A parameter set on one instance stays there.
    auto* sensitivity = parameterNamed (*taps[0], "Sensitivity");
    ASSERT_NE (sensitivity, nullptr);
    sensitivity->setValueNotifyingHost (0.9f);
    play (*taps[0]);
    play (*taps[1]);
    EXPECT_NEAR (savedValue (*taps[0], "sens"), 90.0f, 0.5f);
    EXPECT_EQ (savedValue (*taps[1], "sens"), 50.0f);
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

struct PassThroughCase
{
    Format format;
    double rate;
    int blockSize, channels;
    bool analyzer, trimmed;
};

std::vector<PassThroughCase> passThroughCases()
{
    std::vector<PassThroughCase> cases;

    for (const auto format : builtFormats())
        for (const auto rate : { 44100.0, 48000.0, 96000.0 })
            for (const auto blockSize : { 1, 64, 512, 4096 })
                for (const auto channels : { 1, 2 })
                    for (const auto analyzer : { false, true })
                        for (const auto trimmed : { false, true })
                            // An LV2 plug-in's ports are fixed: stereo.
                            if (format == Format::vst3 || channels == 2)
                                cases.push_back ({ format, rate, blockSize, channels, analyzer, trimmed });

    return cases;
}

std::string passThroughLabel (const ::testing::TestParamInfo<PassThroughCase>& info)
{
    const auto& c = info.param;
    return std::string (formatName (c.format)) + "_" + std::to_string (static_cast<int> (c.rate)) + "Hz_" + std::to_string (c.blockSize)
           + "_" + (c.channels == 1 ? "mono" : "stereo") + (c.analyzer ? "_analyzer" : "_tap") + (c.trimmed ? "_trimmed" : "");
}

class PassThrough : public ::testing::TestWithParam<PassThroughCase> {};

// Through the plug-in format's boundary, a tap's and an analyzer's output is their input, bit for
// bit, whatever its trim (which scales only what the analyzer is given).
TEST_P (PassThrough, OutputIsItsInputBitForBit)
{
    const auto c = GetParam();
    Host host (c.format);
    auto instance = host.create (c.rate, c.blockSize);
    ASSERT_NE (instance, nullptr);

    if (c.analyzer)
    {
        auto tree = pluginTree (*instance);
        for (auto param : tree.getChildWithName ("PARAMS"))
            if (param["id"].toString() == "role")
                param.setProperty ("value", 1.0f, nullptr);

        loadPluginTree (*instance, tree);
        ASSERT_EQ (savedValue (*instance, "role"), 1.0f);
    }

    if (c.trimmed)
        parameterNamed (*instance, "Trim")->setValueNotifyingHost (0.9f);

    const auto set = c.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    ASSERT_TRUE (instance->setBusesLayout (layoutOf (set, set)));
    instance->prepareToPlay (c.rate, c.blockSize);
    EXPECT_EQ (instance->getLatencySamples(), 0);

    juce::AudioBuffer<float> buffer (c.channels, c.blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        fillNoiseWithEdgeValues (buffer, c.blockSize + block);
        const juce::AudioBuffer<float> input (buffer);
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < c.channels; ++ch)
            ASSERT_TRUE (sameBits (buffer, input, ch)) << "channel " << ch << ", block " << block;
    }

    if (c.trimmed)
    {
        EXPECT_GT (savedValue (*instance, "trim"), 6.0f) << "the trim reached the plug-in";
    }

    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Grid, PassThrough, ::testing::ValuesIn (passThroughCases()), passThroughLabel);

TEST_P (EveryFormat, StateRoundTripRestoresParametersNameColourAndTicks)
{
    Host host (GetParam());
    auto source = host.create();
    ASSERT_NE (source, nullptr);
    parameterNamed (*source, "Sensitivity")->setValueNotifyingHost (0.73f);
    parameterNamed (*source, "Integration")->setValueNotifyingHost (1.0f); // Hold
    play (*source);

    // A name typed on the tap face, a colour and ticks, as a saved project holds them.
    auto tree = pluginTree (*source);
    ASSERT_TRUE (tree.isValid());
    tree.setProperty ("name", "Bass DI", nullptr);
    tree.setProperty ("nameCustom", true, nullptr);
    tree.setProperty ("colour", 6, nullptr);
    tree.setProperty ("ticked", "c3 a1", nullptr);
    loadPluginTree (*source, tree);

    juce::MemoryBlock saved;
    source->getStateInformation (saved);
    const auto savedTree = pluginTree (*source);
    source.reset();

    auto restored = host.create();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    const auto restoredTree = pluginTree (*restored);
    const auto savedParams = savedTree.getChildWithName ("PARAMS");
    ASSERT_EQ (savedParams.getNumChildren(), 20);
    EXPECT_NE (savedValue (*restored, "sens"), 50.0f) << "the sensitivity set before saving";

    for (const auto& param : savedParams)
        EXPECT_EQ (savedValue (*restored, param["id"].toString()), static_cast<float> (param["value"])) << param["id"].toString();

    for (const auto* property : { "uid", "name", "nameCustom", "colour", "ticked" })
        EXPECT_EQ (restoredTree[property].toString(), savedTree[property].toString()) << property;

    EXPECT_EQ (restoredTree["name"].toString(), "Bass DI");
    EXPECT_EQ (restoredTree["ticked"].toString(), "c3 a1");
}

// A VST3 host tells the plug-in its track's name and colour; LV2 tells neither.
TEST_P (EveryFormat, TheHostsTrackColourIsTakenUntilTheUserPicksOne)
{
    Host host (GetParam());
    auto tap = host.create();
    ASSERT_NE (tap, nullptr);
    const auto hostTalks = GetParam() == Format::vst3;

    // What the tap has made of the host's colour once its timer has run.
    const auto colourAfter = [&tap] (juce::uint32 argb)
    {
        juce::AudioProcessor::TrackProperties properties;
        properties.name = "Bass";
        properties.colour = juce::Colour (argb);
        tap->updateTrackProperties (properties);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (350);
        return static_cast<int> (pluginTree (*tap)["colour"]);
    };

    EXPECT_EQ (colourAfter (0xff2e7d32), hostTalks ? 5 : 0) << "green is lime";
    EXPECT_EQ (colourAfter (0xff8b0000), hostTalks ? 1 : 0) << "a changed colour follows: dark red is pink";
    EXPECT_FALSE (static_cast<bool> (pluginTree (*tap)["colourCustom"]));

    // A colour the user picked on the tap face, as the project saved it.
    auto tree = pluginTree (*tap);
    tree.setProperty ("colour", 2, nullptr);
    tree.setProperty ("colourCustom", true, nullptr);
    loadPluginTree (*tap, tree);
    EXPECT_EQ (colourAfter (0xff1f4e9a), 2) << "a picked colour survives the host's";
    EXPECT_TRUE (static_cast<bool> (pluginTree (*tap)["colourCustom"]));
}

TEST_P (EveryFormat, ATapStateThatTurnsTheInstanceIntoAnAnalyzerRegistersNoSlot)
{
    Host host (GetParam());
    auto tap = host.create();
    ASSERT_NE (tap, nullptr);
    auto tree = pluginTree (*tap);
    tap.reset();

    // The same tap's state with the role switched on.
    for (auto param : tree.getChildWithName ("PARAMS"))
        if (param["id"].toString() == "role")
            param.setProperty ("value", 1.0f, nullptr);

    auto analyzer = host.create();
    ASSERT_NE (analyzer, nullptr);
    loadPluginTree (*analyzer, tree);
    EXPECT_EQ (savedValue (*analyzer, "role"), 1.0f);

    // Had the analyzer kept or claimed a slot, the next tap would not get the first one.
    auto next = host.create();
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (pluginTree (*next)["name"].toString(), "Tap 1");
    EXPECT_EQ (pluginTree (*analyzer)["uid"].toString(), tree["uid"].toString()) << "the uid is kept";
}

INSTANTIATE_TEST_SUITE_P (Formats, EveryFormat, ::testing::ValuesIn (builtFormats()), formatLabel);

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

    for (int i = 1; i < 20; ++i)
    {
        auto* param = instance->getParameters()[i];
        const auto steps = param->getNumSteps();
        // A quarter of a step up, or down from the top: the same switch or choice, another value.
        const auto offset = steps > 1 && steps < 1000 ? 0.25f / static_cast<float> (steps - 1) : 0.05f;
        const auto off = expected[static_cast<size_t> (i)] + (expected[static_cast<size_t> (i)] > 0.5f ? -offset : offset);
        param->setValueNotifyingHost (off);
        ASSERT_NE (param->getValue(), expected[static_cast<size_t> (i)]) << kParameterNames[i];
    }

    loadPluginTree (*instance, state);

    for (int i = 1; i < 20; ++i)
        EXPECT_EQ (instance->getParameters()[i]->getValue(), expected[static_cast<size_t> (i)])
            << kParameterNames[i] << " (" << instance->getParameters()[i]->getNumSteps() << " steps)";
}

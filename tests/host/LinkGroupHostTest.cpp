// Link groups as hosts meet them: the built plug-in loaded by this host program in two
// processes, and in both formats in one, the instances set to group A through their state.
#include "HostHarness.h"
#include "TestSignals.h"

#include "plugin/TapRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>

using namespace hosttest;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
const juce::StringArray kTapNames { "Linked kick", "Linked bass" };

/** An instance set up through its saved state, as a project opened in a host sets it. */
std::unique_ptr<juce::AudioPluginInstance> makeInstance (Host& host, bool analyzer, const juce::String& name = {})
{
    auto instance = host.create (kRate, kBlock);

    if (instance == nullptr)
        return nullptr;

    auto tree = pluginTree (*instance);
    tree.setProperty ("link", "A", nullptr);

    if (name.isNotEmpty())
    {
        tree.setProperty ("name", name, nullptr);
        tree.setProperty ("nameCustom", true, nullptr);
    }

    for (auto param : tree.getChildWithName ("PARAMS"))
        if (param["id"].toString() == "role")
            param.setProperty ("value", analyzer ? 1.0f : 0.0f, nullptr);

    loadPluginTree (*instance, tree);
    instance->prepareToPlay (kRate, kBlock);
    return instance;
}

/** Plays a block of noise through each instance; false if one changed its audio. */
bool playBlock (const std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances, int seed)
{
    juce::AudioBuffer<float> block (2, kBlock), input (2, kBlock);
    juce::MidiBuffer midi;
    bool untouched = true;

    for (size_t i = 0; i < instances.size(); ++i)
    {
        fillNoiseWithEdgeValues (block, seed + static_cast<int> (i));
        input.makeCopyOf (block);
        instances[i]->processBlock (block, midi);
        untouched = untouched && sameBits (block, input, 0) && sameBits (block, input, 1);
    }

    return untouched;
}

/** What this process sees of group A: the slots holding the taps of those names, read by an
    analyzer within the last second. */
int tapsSeenAnalysed (TapRegistry& group)
{
    int seen = 0;

    for (int slot = 0; slot < TapRegistry::kNumSlots; ++slot)
        if (group.isLive (slot, group.nowMs()) && kTapNames.contains (group.getName (slot)) && group.wasReadRecently (slot, group.nowMs()))
            ++seen;

    return seen;
}

bool playUntil (const std::vector<std::unique_ptr<juce::AudioPluginInstance>>& instances, const std::function<bool()>& done, bool& untouched, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    for (int block = 0; juce::Time::getMillisecondCounter() < end; ++block)
    {
        untouched = playBlock (instances, block * 7) && untouched;

        if (done())
            return true;

        juce::Thread::sleep (10);
    }

    return false;
}
} // namespace

// The analyzer's side of the test below, run by it in a process of its own.
TEST (LinkGroupPeer, DISABLED_AnAnalyzerInGroupAAnalysesTheOtherProcesssTaps)
{
    Host host;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> analyzer;
    analyzer.push_back (makeInstance (host, true));
    ASSERT_NE (analyzer[0], nullptr);

    juce::String whyNot;
    auto group = TapRegistry::openNamed (TapRegistry::segmentName (LinkGroup::a), whyNot);
    ASSERT_NE (group, nullptr) << whyNot;

    bool untouched = true;
    EXPECT_TRUE (playUntil (analyzer, [&] { return tapsSeenAnalysed (*group) == kTapNames.size(); }, untouched))
        << "the analyzer read " << tapsSeenAnalysed (*group) << " of the other process's taps";
    analyzer[0]->releaseResources();
}

// Taps here, in group A; an analyzer in group A in another process of this program: it
// analyses them, and their audio passes through untouched meanwhile.
TEST (LinkGroupHost, AnAnalyzerInAnotherProcessAnalysesTheseTaps)
{
    Host host;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> taps;

    for (const auto& name : kTapNames)
    {
        taps.push_back (makeInstance (host, false, name));
        ASSERT_NE (taps.back(), nullptr);
    }

    juce::ChildProcess analyzer;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    ASSERT_TRUE (analyzer.start (juce::StringArray { self, "--gtest_also_run_disabled_tests",
                                                     "--gtest_filter=LinkGroupPeer.DISABLED_AnAnalyzerInGroupAAnalysesTheOtherProcesssTaps" }));

    bool untouched = true;
    playUntil (taps, [&] { return ! analyzer.isRunning(); }, untouched, 30000);
    const auto output = analyzer.readAllProcessOutput();

    EXPECT_FALSE (analyzer.isRunning()) << "the other process did not finish";
    EXPECT_EQ (analyzer.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_TRUE (untouched) << "every tap block passed through bit for bit";

    for (auto& tap : taps)
        tap->releaseResources();
}

#if defined (TESSALOOM_LV2_BUNDLE)
// One host process, both formats: VST3 taps and an LV2 analyzer, all in group A.
TEST (LinkGroupHost, Vst3TapsAndAnLv2AnalyzerMeetInAGroup)
{
    Host vst3 (Format::vst3), lv2 (Format::lv2);
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (const auto& name : kTapNames)
        instances.push_back (makeInstance (vst3, false, name));

    instances.push_back (makeInstance (lv2, true));

    for (const auto& instance : instances)
        ASSERT_NE (instance, nullptr);

    juce::String whyNot;
    auto group = TapRegistry::openNamed (TapRegistry::segmentName (LinkGroup::a), whyNot);
    ASSERT_NE (group, nullptr) << whyNot;

    bool untouched = true;
    EXPECT_TRUE (playUntil (instances, [&] { return tapsSeenAnalysed (*group) == kTapNames.size(); }, untouched))
        << "the LV2 analyzer read " << tapsSeenAnalysed (*group) << " of the VST3 taps";
    EXPECT_TRUE (untouched);

    for (auto& instance : instances)
        instance->releaseResources();
}
#endif

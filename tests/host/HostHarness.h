#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** What the VST3 host tests share: loading the built bundle as a host does and
    reaching the plug-in's own saved tree through the host's state calls. */
namespace hosttest
{

/** The bundle named by TESSALOOM_VST3_BUNDLE, in the form this platform's hosting opens. */
juce::String bundlePath();

class Host
{
public:
    Host();

    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512);

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};

/** The plug-in's own saved tree, unwrapped from the host's state blob. */
juce::ValueTree pluginTree (juce::AudioPluginInstance& instance, juce::MemoryBlock* componentBytes = nullptr);

/** Hands the plug-in a tree of its own through the host's state call. */
void loadPluginTree (juce::AudioPluginInstance& instance, const juce::ValueTree& tree);

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out);

/** A function the loaded plug-in module exports by that name, or null; never loads a module. */
void* findPluginFunction (const char* name);

/** Finite and not subnormal. */
bool isClean (float x);

} // namespace hosttest

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** What the host tests share: loading a built bundle as a host does and
    reaching the plug-in's own saved tree through the host's state calls. */
namespace hosttest
{

enum class Format
{
    vst3,
    lv2
};

/** The formats this platform's build makes: VST3, and on Linux LV2. */
std::vector<Format> builtFormats();

const char* formatName (Format format);

/** The URI that LV2 hosts and sessions know the plug-in by. */
inline constexpr const char* lv2Uri = "urn:tessaloom:analyzer";

/** The bundle named by TESSALOOM_VST3_BUNDLE, in the form this platform's hosting opens. */
juce::String bundlePath();

class Host
{
public:
    explicit Host (Format kind = Format::vst3);

    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512);

    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};

/** The plug-in's own saved tree, unwrapped from the host's state blob of either format. */
juce::ValueTree pluginTree (juce::AudioPluginInstance& instance, juce::MemoryBlock* componentBytes = nullptr);

/** Hands the plug-in a tree of its own through the host's state call. */
void loadPluginTree (juce::AudioPluginInstance& instance, const juce::ValueTree& tree);

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out);

/** Finite and not subnormal. */
bool isClean (float x);

} // namespace hosttest

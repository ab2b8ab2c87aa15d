#include "HostHarness.h"

#include <gtest/gtest.h>

#include <cmath>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace hosttest
{

juce::String bundlePath()
{
    const auto bundle = juce::SystemStats::getEnvironmentVariable ("TESSALOOM_VST3_BUNDLE", {});

   #if JUCE_WINDOWS
    // JUCE 7's Windows VST3 hosting opens the module inside the bundle, not the bundle folder.
    if (juce::File (bundle).isDirectory())
        return juce::File (bundle).getChildFile ("Contents/x86_64-win/Tessaloom.vst3").getFullPathName();
   #endif

    return bundle;
}

Host::Host()
{
    format.findAllTypesForFile (descriptions, bundlePath());
}

std::unique_ptr<juce::AudioPluginInstance> Host::create (double sampleRate, int blockSize)
{
    if (descriptions.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

juce::ValueTree pluginTree (juce::AudioPluginInstance& instance, juce::MemoryBlock* componentBytes)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());

    if (componentBytes != nullptr)
        *componentBytes = bytes;

    return juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
}

void loadPluginTree (juce::AudioPluginInstance& instance, const juce::ValueTree& tree)
{
    juce::MemoryBlock bytes;
    {
        juce::MemoryOutputStream stream (bytes, false);
        tree.writeToStream (stream);
    }

    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (bytes.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    instance.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
}

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

void* findPluginFunction (const char* name)
{
   #if JUCE_WINDOWS
    auto* module = GetModuleHandleW (juce::File (bundlePath()).getFileName().toWideCharPointer());
    return module != nullptr ? reinterpret_cast<void*> (GetProcAddress (module, name)) : nullptr;
   #else
    const auto binary = juce::File (bundlePath()).getChildFile ("Contents/x86_64-linux/Tessaloom.so");
    void* module = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    return module != nullptr ? dlsym (module, name) : nullptr;
   #endif
}

bool isClean (float x)
{
    return std::isfinite (x) && (x == 0.0f || std::fpclassify (x) != FP_SUBNORMAL);
}

} // namespace hosttest
